#pragma once

#include <curl/curl.h>

#include <cstddef>

namespace install {

// What the progress callback remembers between calls of one transfer.
struct DownloadProgress {
  int lastSent = -1;  // the percentage last sent to the window
};

// The file a transfer writes into.
struct DownloadTarget {
  int fd = -1;
};

// libcurl's transfer-progress callback; `progress` is the transfer's DownloadProgress. Aborts the transfer
// (returns 1) once the download page is no longer shown. While the total is announced and not exceeded,
// sends the percentage to the window whenever it changes.
int DownloadProgressCallback(void* progress, curl_off_t downloadTotal, curl_off_t downloaded,
                             curl_off_t uploadTotal, curl_off_t uploaded);

// libcurl's write callback; `target` is the transfer's DownloadTarget. Writes the whole block and returns
// its size, or less when the file refuses it (a full disk, say), which makes libcurl end the transfer.
std::size_t WriteToFileCallback(char* data, std::size_t size, std::size_t count, void* target);

}  // namespace install
