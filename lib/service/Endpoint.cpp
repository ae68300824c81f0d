#include "service/Endpoint.h"

#include <mutex>

namespace service {
namespace {

// Workers read the endpoint on their own threads, so it is guarded.
std::mutex g_endpointMutex;
Endpoint g_endpoint{WIZARD_API_HOST, WIZARD_CA_BUNDLE};

}  // namespace

Endpoint CurrentEndpoint() {
  std::lock_guard lock(g_endpointMutex);
  return g_endpoint;
}

void SetServiceEndpoint(std::string host, std::string caBundleFile) {
  std::lock_guard lock(g_endpointMutex);
  g_endpoint = Endpoint{std::move(host), std::move(caBundleFile)};
}

void SetCaBundle(std::string caBundleFile) {
  std::lock_guard lock(g_endpointMutex);
  g_endpoint.caBundleFile = std::move(caBundleFile);
}

void SetServiceTimeLimits(std::chrono::seconds connectTimeLimit, std::chrono::seconds stallTimeLimit) {
  std::lock_guard lock(g_endpointMutex);
  g_endpoint.connectTimeLimit = connectTimeLimit;
  g_endpoint.stallTimeLimit = stallTimeLimit;
}

std::string ServiceUrl(std::string_view path) {
  std::string url = "https://";
  url += CurrentEndpoint().host;
  url += path;
  return url;
}

}  // namespace service
