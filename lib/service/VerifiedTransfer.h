#pragma once

#include <curl/curl.h>

#include <chrono>
#include <memory>
#include <string>

namespace service {

// Redirects a transfer follows at most.
inline constexpr long kMaxRedirects = 10;

// One option of a transfer; false when the library refuses it.
template <typename Value>
bool SetOption(CURL* handle, CURLoption option, Value value) {
  return curl_easy_setopt(handle, option, value) == CURLE_OK;
}

// The authorities that verify a server.
struct Trust {
  std::string bundleFile;    // a PEM file of the build's own authorities; empty for none
  bool systemStore = false;  // the system's store as well
};

// The service is verified by the build's bundle alone when there is one, else by the system's store.
Trust ServiceTrust(const std::string& bundleFile);

// A game comes from wherever the service points, a public CDN as a rule: the system's store, and the
// build's bundle as well when there is one.
Trust DownloadTrust(const std::string& bundleFile);

struct CurlHandleFree {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using CurlHandle = std::unique_ptr<CURL, CurlHandleFree>;

// A handle set up for one transfer of `url` that only a verified HTTPS server can answer: HTTPS only,
// redirects too (at most kMaxRedirects), peer and host checked against `trust`, `connectTimeLimit` for the
// connection and its handshake, no signals, any encoding the library can undo. Null when the library
// refuses any of it. The caller adds what the transfer itself needs (body, write function, limits).
CurlHandle OpenVerifiedTransfer(const std::string& url, const Trust& trust,
                                std::chrono::seconds connectTimeLimit);

}  // namespace service
