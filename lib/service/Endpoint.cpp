/*
 * Keeps one process-wide endpoint behind a mutex: the host, authorities and time limits every
 * request reads. CurrentEndpoint hands out a copy, so a setter that runs meanwhile never changes
 * what a transfer already holds. The setters read any bundle file before they take the lock, so no
 * disk read happens under it.
 */
#include "service/Endpoint.h"

#include <fstream>
#include <iterator>
#include <mutex>

namespace service {
namespace {

// Workers read the endpoint on their own threads, so it is guarded.
std::mutex g_endpointMutex;
Endpoint g_endpoint{WIZARD_API_HOST, BuildAuthorities()};

Authorities ReadAuthorities(const std::string& caBundleFile) {
  if (caBundleFile.empty()) return {};
  std::ifstream file(caBundleFile, std::ios::binary);
  std::string pem(std::istreambuf_iterator<char>(file), {});
  // A failed or empty read keeps the file's name instead of giving empty authorities, which would
  // mean trusting the system's store.
  if (!file || pem.empty()) return Authorities{"", caBundleFile};
  return Authorities{std::move(pem), ""};
}

}  // namespace

Endpoint CurrentEndpoint() {
  std::lock_guard lock(g_endpointMutex);
  return g_endpoint;
}

void SetServiceEndpoint(std::string host, const std::string& caBundleFile) {
  Authorities authorities = ReadAuthorities(caBundleFile);
  std::lock_guard lock(g_endpointMutex);
  g_endpoint = Endpoint{std::move(host), std::move(authorities)};
}

void SetCaBundle(const std::string& caBundleFile) {
  Authorities authorities = ReadAuthorities(caBundleFile);
  std::lock_guard lock(g_endpointMutex);
  g_endpoint.authorities = std::move(authorities);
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
