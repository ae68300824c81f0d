#pragma once

#include <json/json.h>

#include <filesystem>
#include <string>
#include <vector>

namespace demodriver {

// One request as the demo service recorded it.
struct Request {
  std::string path;
  std::string body;
};

// The demo service's request log: one JSON line per request, in the order they arrived.
class ServiceRequests {
 public:
  explicit ServiceRequests(std::filesystem::path log) : log_(std::move(log)) {}

  std::vector<Request> All() const;
  // The requests to path from the `from`-th of the log on (0: all of them).
  int Count(const std::string& path, std::size_t from = 0) const;
  // The body of the last request to path, as JSON; null when there is none or it is not JSON.
  Json::Value LastBody(const std::string& path) const;

 private:
  std::filesystem::path log_;
};

// The JSON of a request body; null when it is not JSON.
Json::Value ParseBody(const std::string& body);

}  // namespace demodriver
