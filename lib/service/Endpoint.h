#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "service/Authorities.h"
#include "service/Transport.h"

namespace service {

// Where requests go and what verifies the server: by default the build settings.
struct Endpoint {
  std::string host;         // host name, with ":port" where needed
  Authorities authorities;  // the build's own; empty means the system's store alone
  // How long a request waits for the connection (TLS handshake included), and for the next byte.
  std::chrono::seconds connectTimeLimit = kConnectTimeLimit;
  std::chrono::seconds stallTimeLimit = kStallTimeLimit;
};

Endpoint CurrentEndpoint();

// Points the whole process at another service, such as a loopback test server with its own authority,
// with the product's time limits. The wizard itself never calls it. The bundle's text is read now and
// carried, as the product carries its own; a bundle that cannot be read is kept by name, so every
// transfer fails as with a missing bundle rather than trust the system's store. Empty: the system's store.
void SetServiceEndpoint(std::string host, const std::string& caBundleFile);

// Points the whole process at other authorities of the build's own (tests: their loopback server's), for
// the service and the downloads alike, read as SetServiceEndpoint reads them; the host stays.
void SetCaBundle(const std::string& caBundleFile);

// Shorter limits for tests of silent servers, which must not wait the product's. The wizard keeps its own.
void SetServiceTimeLimits(std::chrono::seconds connectTimeLimit, std::chrono::seconds stallTimeLimit);

// "https://" + the service host + `path`.
std::string ServiceUrl(std::string_view path);

}  // namespace service
