#pragma once

#include <chrono>
#include <string>

namespace install {

// Settings that hold for every download of the process.
struct DownloadOptions {
  // A transfer that receives less than one byte per second for this long fails.
  std::chrono::seconds stallTimeLimit{60};
  // A server that takes the connection and never completes the TLS handshake is given up after this long;
  // libcurl's own default would hold the page for five minutes.
  std::chrono::seconds connectTimeLimit{15};
};

// The wizard keeps the defaults; tests shorten them. The authorities that verify a download are the
// build's settings of the service (service::CurrentEndpoint). Safe to call from any thread; a running
// download keeps the settings it started with.
void SetDownloadOptions(DownloadOptions options);
DownloadOptions CurrentDownloadOptions();

}  // namespace install
