/*
 * Reads the demo service's request log again on every call. Each line is parsed as a JSON object
 * holding path and body strings. Count and LastBody filter the resulting list by path.
 */
#include "ServiceRequests.h"

#include <fstream>
#include <sstream>

namespace demodriver {

Json::Value ParseBody(const std::string& body) {
  Json::Value value;
  Json::CharReaderBuilder builder;
  std::string errors;
  std::istringstream in(body);
  if (!Json::parseFromStream(builder, in, &value, &errors)) return Json::Value();
  return value;
}

std::vector<Request> ServiceRequests::All() const {
  std::vector<Request> out;
  std::ifstream in(log_);
  std::string line;
  while (std::getline(in, line)) {
    const Json::Value entry = ParseBody(line);
    // Lines that are not JSON objects are skipped without ending the read.
    if (!entry.isObject()) continue;
    out.push_back({entry.get("path", "").asString(), entry.get("body", "").asString()});
  }
  return out;
}

int ServiceRequests::Count(const std::string& path, std::size_t from) const {
  const std::vector<Request> all = All();
  int count = 0;
  // `from` indexes the parsed list, and a `from` beyond its end gives 0.
  for (std::size_t i = from; i < all.size(); ++i) count += all[i].path == path ? 1 : 0;
  return count;
}

Json::Value ServiceRequests::LastBody(const std::string& path) const {
  Json::Value body;
  for (const Request& request : All()) {
    // Later matches overwrite earlier ones, so the last request always wins, even when its body is
    // not JSON and parses to null.
    if (request.path == path) body = ParseBody(request.body);
  }
  return body;
}

}  // namespace demodriver
