#pragma once

#include <memory>
#include <string>

#include "install/HeldFolder.h"
#include "install/ProgressSink.h"

namespace install {

// What a download fetches, and where to.
struct DownloadRequest {
  std::string url;                           // exactly as the service sent it
  std::shared_ptr<const HeldFolder> folder;  // the download folder
  std::string fileName;                      // UTF-8 name of the file inside the folder
};

// Fetches `url` over HTTPS into <folder>/<fileName>, a new file in place of whatever had the name;
// true when the whole file arrived with a success status. `sink` hears the percentage whenever libcurl
// reports progress (also while idle, about once a second) and stops the transfer by returning false. A
// failed or stopped transfer leaves its partial file.
bool Download(const DownloadRequest& request, const ProgressSink& sink);

}  // namespace install
