/*
 * Writes the request log. Record builds one compact JSON object per request outside the lock,
 * switching to base64 for a path or body that is not valid UTF-8. It then appends the line and
 * flushes it under the lock, which Open also takes when it swaps the file.
 */
#include "RequestLog.h"

#include "Utf8.h"

#include <json/json.h>

namespace demo {

std::string Base64(const std::string& bytes) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  // Each whole group of 3 bytes is packed into 24 bits and split into four 6-bit alphabet indexes,
  // highest bits first.
  for (; i + 3 <= bytes.size(); i += 3) {
    const unsigned triple = static_cast<unsigned char>(bytes[i]) << 16 |
                            static_cast<unsigned char>(bytes[i + 1]) << 8 |
                            static_cast<unsigned char>(bytes[i + 2]);
    out += kAlphabet[(triple >> 18) & 63];
    out += kAlphabet[(triple >> 12) & 63];
    out += kAlphabet[(triple >> 6) & 63];
    out += kAlphabet[triple & 63];
  }
  // One or two leftover bytes give two or three characters, padded with '=' to four; e.g. 4 input
  // bytes give 8 characters ending in "==".
  const std::size_t rest = bytes.size() - i;
  if (rest > 0) {
    unsigned triple = static_cast<unsigned char>(bytes[i]) << 16;
    if (rest == 2) triple |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += kAlphabet[(triple >> 18) & 63];
    out += kAlphabet[(triple >> 12) & 63];
    out += rest == 2 ? kAlphabet[(triple >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

RequestLog::~RequestLog() {
  if (file_ != nullptr) std::fclose(file_);
}

bool RequestLog::Open(const std::string& path) {
  std::lock_guard lock(mutex_);
  if (file_ != nullptr) std::fclose(file_);
  file_ = std::fopen(path.c_str(), "w");
  return file_ != nullptr;
}

void RequestLog::Record(const std::string& method, const std::string& path, const std::string& body) {
  Json::Value line(Json::objectValue);
  line["method"] = method;
  if (IsValidUtf8(path)) {
    line["path"] = path;
  } else {
    line["pathBase64"] = Base64(path);
  }
  if (IsValidUtf8(body)) {
    line["body"] = body;
  } else {
    line["bodyBase64"] = Base64(body);
  }
  Json::StreamWriterBuilder builder;
  builder["emitUTF8"] = true;
  builder["indentation"] = "";
  // The line is serialised before the lock is taken, so building it never holds up another
  // thread's record.
  const std::string text = Json::writeString(builder, line) + "\n";

  std::lock_guard lock(mutex_);
  // Before a successful Open, or after a failed one, the record is dropped.
  if (file_ == nullptr) return;
  std::fwrite(text.data(), 1, text.size(), file_);
  std::fflush(file_);
}

}  // namespace demo
