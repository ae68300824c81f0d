#pragma once

#include "service/Authorities.h"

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
  Authorities own;           // the build's own; empty for none
  bool systemStore = false;  // the system's store as well
};

// The service is verified by the build's own authorities alone when there are any, else by the system's
// store.
Trust ServiceTrust(const Authorities& own);

// A game comes from wherever the service points, a public CDN as a rule: the system's store, and the
// build's own authorities as well when there are any.
Trust DownloadTrust(const Authorities& own);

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
