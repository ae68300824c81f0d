#pragma once

#include <string>

namespace install {

// What the download worker owns: copies of the page's inputs at the moment of the click.
struct DownloadRequest {
  std::string url;       // exactly as the service sent it
  std::string folder;    // UTF-8 path of the download folder
  std::string fileName;  // UTF-8 name of the file inside the folder
};

// Starts RunDownload on a detached worker with copies of the arguments and returns at once.
void StartDownload(const std::string& url, const std::string& folder, const std::string& fileName);

// The worker body: creates the folder, fetches `url` over HTTPS into <folder>/<fileName> (truncating an
// existing file) and, while the download page is still shown, reports MSG_DOWNLOAD_DONE or
// MSG_DOWNLOAD_FAILED, after MSG_DOWNLOAD_PROGRESS percentages when the length is announced. Leaving the
// page aborts the transfer and nothing is reported. A failed or abandoned transfer leaves its partial file.
void RunDownload(const DownloadRequest& request);

}  // namespace install
