#pragma once

#include <map>
#include <string>

namespace demo_test {

// One HTTPS exchange through libcurl, verifying the server against `caFile` only.
struct HttpReply {
  bool delivered = false;
  std::string error;
  long status = 0;
  std::string body;
  // Header names in lower case.
  std::map<std::string, std::string> headers;
};

HttpReply Post(const std::string& url, const std::string& body, const std::string& caFile);
// `range` is a byte range such as "100-199"; empty asks for the whole resource.
HttpReply Get(const std::string& url, const std::string& caFile, const std::string& range = {});

}  // namespace demo_test
