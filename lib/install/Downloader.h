#pragma once

#include <string>

#include "install/ProgressSink.h"

namespace install {

// What a download fetches, and where to.
struct DownloadRequest {
  std::string url;       // exactly as the service sent it
  std::string folder;    // UTF-8 path of the download folder
  std::string fileName;  // UTF-8 name of the file inside the folder
};

// Creates the folder and fetches `url` over HTTPS into <folder>/<fileName> (truncating an existing file);
// true when the whole file arrived with a success status. `sink` hears the percentage whenever libcurl
// reports progress (also while idle, about once a second) and stops the transfer by returning false. A
// failed or stopped transfer leaves its partial file.
bool Download(const DownloadRequest& request, const ProgressSink& sink);

}  // namespace install
