#pragma once

#include <cstdio>
#include <mutex>
#include <string>

namespace demo {

// Every request the service receives, one JSON object per line, in the order the handlers see them:
// {"method": "POST", "path": "/v1/cv", "body": "..."}. A body that is not valid UTF-8 cannot sit in a
// JSON string unchanged, so it is written as "bodyBase64" instead of "body" (and a path likewise as
// "pathBase64"). Each line is flushed at
// once, so a reader sees every request that has been answered.
class RequestLog {
 public:
  RequestLog() = default;
  RequestLog(const RequestLog&) = delete;
  RequestLog& operator=(const RequestLog&) = delete;
  ~RequestLog();

  // Opens (and empties) the log file; false when it cannot be written. A log never opened records nothing.
  bool Open(const std::string& path);
  void Record(const std::string& method, const std::string& path, const std::string& body);

 private:
  std::mutex mutex_;
  std::FILE* file_ = nullptr;
};

// Standard base64 with padding.
std::string Base64(const std::string& bytes);

}  // namespace demo
