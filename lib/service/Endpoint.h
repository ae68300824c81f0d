#pragma once

#include <string>
#include <string_view>

namespace service {

// Where requests go and what verifies the server: by default the build settings.
struct Endpoint {
  std::string host;          // host name, with ":port" where needed
  std::string caBundleFile;  // PEM file of the trusted authorities; empty means the system store
};

Endpoint CurrentEndpoint();

// Points the whole process at another service, such as a loopback test server with its own authority.
// The wizard itself never calls it.
void SetServiceEndpoint(std::string host, std::string caBundleFile);

// "https://" + the service host + `path`.
std::string ServiceUrl(std::string_view path);

}  // namespace service
