#pragma once

#include <curl/curl.h>

#include <cstddef>

namespace install {

// The file a transfer writes into.
struct DownloadTarget {
  int fd = -1;
};

// libcurl's transfer-progress callback, called as data arrives and about once a second while idle;
// `sink` is the transfer's ProgressSink. Hands it the percentage at every call (0 while there is none)
// and aborts the transfer (returns 1) once it returns false.
int DownloadProgressCallback(void* sink, curl_off_t downloadTotal, curl_off_t downloaded,
                             curl_off_t uploadTotal, curl_off_t uploaded);

// libcurl's write callback; `target` is the transfer's DownloadTarget. Writes the whole block and returns
// its size, or less when the file refuses it (a full disk, say), which makes libcurl end the transfer.
std::size_t WriteToFileCallback(char* data, std::size_t size, std::size_t count, void* target);

}  // namespace install
