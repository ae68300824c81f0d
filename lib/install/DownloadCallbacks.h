#pragma once

#include <curl/curl.h>

#include <cstddef>

namespace install {

// The file a transfer writes into.
struct DownloadTarget {
  int fd = -1;
};

// libcurl's transfer-progress callback, called as data arrives and about once a second while idle; no
// user data. Aborts the transfer (returns 1) once the download page is no longer shown. Sends the
// percentage to the window at every call that has one (ProgressPercent).
int DownloadProgressCallback(void* unused, curl_off_t downloadTotal, curl_off_t downloaded,
                             curl_off_t uploadTotal, curl_off_t uploaded);

// libcurl's write callback; `target` is the transfer's DownloadTarget. Writes the whole block and returns
// its size, or less when the file refuses it (a full disk, say), which makes libcurl end the transfer.
std::size_t WriteToFileCallback(char* data, std::size_t size, std::size_t count, void* target);

}  // namespace install
