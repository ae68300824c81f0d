/*
 * Makes one HTTPS request per call with libcurl and collects the reply. Post and Get both go
 * through Exchange. Exchange verifies peer and host against the given CA file, sets a 60-second
 * timeout, and registers callbacks that append body bytes and header lines into the same
 * HttpReply. A body turns the request into a JSON POST, and a non-empty range adds a Range header.
 * delivered is set only when the transfer completes, and only then does status hold the HTTP code.
 */
#include "HttpsClient.h"

#include <curl/curl.h>

#include <cctype>
#include <memory>

namespace demo_test {
namespace {

struct EasyFree {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct ListFree {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// libcurl may call this many times for one reply; returning the full count tells it every byte was
// taken.
std::size_t AppendBody(char* data, std::size_t size, std::size_t count, void* reply) {
  static_cast<HttpReply*>(reply)->body.append(data, size * count);
  return size * count;
}

// Lines without a colon, such as the status line and the blank line, are skipped; a header that
// repeats keeps its last value.
std::size_t AppendHeader(char* data, std::size_t size, std::size_t count, void* reply) {
  const std::string line(data, size * count);
  const std::size_t colon = line.find(':');
  if (colon != std::string::npos) {
    std::string name = line.substr(0, colon);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string value = line.substr(colon + 1);
    // Trims spaces and tabs in front and whitespace including CR/LF at the end; "Content-Range:
    // bytes 0-0/5\r\n" gives "content-range" = "bytes 0-0/5".
    const std::size_t first = value.find_first_not_of(" \t");
    const std::size_t last = value.find_last_not_of(" \t\r\n");
    value = first == std::string::npos ? std::string() : value.substr(first, last - first + 1);
    static_cast<HttpReply*>(reply)->headers[name] = value;
  }
  return size * count;
}

HttpReply Exchange(const std::string& url, const std::string* body, const std::string& caFile,
                   const std::string& range) {
  // The function-local static runs curl_global_init once, on the first call; if it failed, every
  // call returns "curl_easy_init failed" without making a handle.
  static const bool initialised = curl_global_init(CURL_GLOBAL_ALL) == CURLE_OK;
  HttpReply reply;
  std::unique_ptr<CURL, EasyFree> curl(initialised ? curl_easy_init() : nullptr);
  if (!curl) {
    reply.error = "curl_easy_init failed";
    return reply;
  }
  // The header list is owned here, so it stays alive through curl_easy_perform, which reads it.
  std::unique_ptr<curl_slist, ListFree> headers(curl_slist_append(nullptr, "Content-Type: application/json"));
  curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_CAINFO, caFile.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, 60L);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, AppendBody);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &reply);
  curl_easy_setopt(curl.get(), CURLOPT_HEADERFUNCTION, AppendHeader);
  curl_easy_setopt(curl.get(), CURLOPT_HEADERDATA, &reply);
  if (body != nullptr) {
    curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers.get());
    // libcurl does not copy POSTFIELDS, so `body` must stay alive through the perform; the
    // explicit size sends an empty body, or one with NUL bytes, exactly as given.
    curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, body->data());
    curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDSIZE, static_cast<long>(body->size()));
  }
  if (!range.empty()) curl_easy_setopt(curl.get(), CURLOPT_RANGE, range.c_str());
  const CURLcode result = curl_easy_perform(curl.get());
  if (result != CURLE_OK) {
    reply.error = curl_easy_strerror(result);
    return reply;
  }
  // Reached only after a completed transfer; on failure status stays 0 and delivered stays false.
  curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &reply.status);
  reply.delivered = true;
  return reply;
}

}  // namespace

HttpReply Post(const std::string& url, const std::string& body, const std::string& caFile) {
  return Exchange(url, &body, caFile, {});
}

HttpReply Get(const std::string& url, const std::string& caFile, const std::string& range) {
  return Exchange(url, nullptr, caFile, range);
}

}  // namespace demo_test
