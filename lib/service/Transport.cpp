#include "service/Transport.h"

#include "service/CurlVerification.h"
#include "service/Endpoint.h"

#include <curl/curl.h>

#include <memory>

namespace service {
namespace {

struct HandleFree {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct HeaderListFree {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using HandlePtr = std::unique_ptr<CURL, HandleFree>;
using HeaderListPtr = std::unique_ptr<curl_slist, HeaderListFree>;

// Appends one chunk of the answer. Returning less than the chunk makes the library abort with a write
// error, which is how an answer that is too big or cannot be stored ends the transfer.
size_t AppendChunk(char* data, size_t size, size_t count, void* userData) {
  auto* answer = static_cast<std::string*>(userData);
  const size_t length = size * count;
  if (length > kMaxAnswerBytes - answer->size()) return 0;
  try {
    answer->append(data, length);
  } catch (...) {
    return 0;
  }
  return length;
}

// Without a write function the library would copy the answer to standard output.
size_t DiscardChunk(char*, size_t size, size_t count, void*) {
  return size * count;
}

template <typename Value>
bool Set(CURL* handle, CURLoption option, Value value) {
  return curl_easy_setopt(handle, option, value) == CURLE_OK;
}

// The options every request shares, set in a fixed order; false when the library refuses one of them, in
// which case the request is not made at all.
bool SetRequestOptions(CURL* handle, const std::string& url, const std::string& body, curl_slist* headers,
                       curl_write_callback write, void* writeData) {
  const Endpoint endpoint = CurrentEndpoint();
  bool ok = Set(handle, CURLOPT_URL, url.c_str()) && Set(handle, CURLOPT_POSTFIELDS, body.c_str()) &&
            Set(handle, CURLOPT_FOLLOWLOCATION, 1L) && Set(handle, CURLOPT_NOPROGRESS, 1L) &&
            SetVerification(handle, endpoint.caBundleFile) && Set(handle, CURLOPT_ACCEPT_ENCODING, "") &&
            Set(handle, CURLOPT_WRITEFUNCTION, write) && Set(handle, CURLOPT_WRITEDATA, writeData) &&
            Set(handle, CURLOPT_HTTPHEADER, headers);
  return ok && Set(handle, CURLOPT_CONNECTTIMEOUT, static_cast<long>(endpoint.connectTimeLimit.count())) &&
         Set(handle, CURLOPT_PROTOCOLS_STR, "https") && Set(handle, CURLOPT_REDIR_PROTOCOLS_STR, "https") &&
         Set(handle, CURLOPT_MAXREDIRS, kMaxRedirects) && Set(handle, CURLOPT_NOSIGNAL, 1L);
}

HeaderListPtr JsonHeaders() {
  return HeaderListPtr(curl_slist_append(nullptr, "Content-Type: application/json"));
}

}  // namespace

bool PostJson(const std::string& url, const std::string& body, std::string& answer,
              std::optional<std::chrono::seconds> stallTimeLimit) {
  HandlePtr handle(curl_easy_init());
  if (!handle) return false;
  std::string received;
  const HeaderListPtr headers = JsonHeaders();
  if (!headers) return false;
  if (!SetRequestOptions(handle.get(), url, body, headers.get(), AppendChunk, &received) ||
      !Set(handle.get(), CURLOPT_LOW_SPEED_LIMIT, 1L) ||
      !Set(handle.get(), CURLOPT_LOW_SPEED_TIME,
           static_cast<long>(stallTimeLimit.value_or(CurrentEndpoint().stallTimeLimit).count()))) {
    return false;
  }
  if (curl_easy_perform(handle.get()) != CURLE_OK || received.empty()) return false;
  const std::size_t zeroByte = received.find('\0');
  if (zeroByte != std::string::npos) received.resize(zeroByte);
  answer = std::move(received);
  return true;
}

void PostJsonNoReply(const std::string& url, const std::string& body, std::chrono::seconds timeLimit) {
  HandlePtr handle(curl_easy_init());
  if (!handle) return;
  const HeaderListPtr headers = JsonHeaders();
  if (!headers) return;
  if (!SetRequestOptions(handle.get(), url, body, headers.get(), DiscardChunk, nullptr) ||
      !Set(handle.get(), CURLOPT_TIMEOUT, static_cast<long>(timeLimit.count()))) {
    return;
  }
  curl_easy_perform(handle.get());
}

}  // namespace service
