#include "service/Transport.h"

#include "service/Endpoint.h"
#include "service/VerifiedTransfer.h"

#include <curl/curl.h>

#include <memory>

namespace service {
namespace {

struct HeaderListFree {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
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

// A verified transfer with what every request adds to it, set in a fixed order; null when the library
// refuses any option, in which case the request is not made at all.
CurlHandle OpenRequest(const std::string& url, const std::string& body, curl_slist* headers,
                       curl_write_callback write, void* writeData) {
  const Endpoint endpoint = CurrentEndpoint();
  CurlHandle handle =
      OpenVerifiedTransfer(url, ServiceTrust(endpoint.authorities), endpoint.connectTimeLimit);
  if (!handle) return nullptr;
  CURL* h = handle.get();
  const bool ok = SetOption(h, CURLOPT_POSTFIELDS, body.c_str()) && SetOption(h, CURLOPT_NOPROGRESS, 1L) &&
                  SetOption(h, CURLOPT_WRITEFUNCTION, write) && SetOption(h, CURLOPT_WRITEDATA, writeData) &&
                  SetOption(h, CURLOPT_HTTPHEADER, headers);
  if (!ok) return nullptr;
  return handle;
}

HeaderListPtr JsonHeaders() {
  return HeaderListPtr(curl_slist_append(nullptr, "Content-Type: application/json"));
}

}  // namespace

bool PostJson(const std::string& url, const std::string& body, std::string& answer,
              std::optional<std::chrono::seconds> stallTimeLimit) {
  std::string received;
  const HeaderListPtr headers = JsonHeaders();
  if (!headers) return false;
  const CurlHandle handle = OpenRequest(url, body, headers.get(), AppendChunk, &received);
  if (!handle || !SetOption(handle.get(), CURLOPT_LOW_SPEED_LIMIT, 1L) ||
      !SetOption(handle.get(), CURLOPT_LOW_SPEED_TIME,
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
  const HeaderListPtr headers = JsonHeaders();
  if (!headers) return;
  const CurlHandle handle = OpenRequest(url, body, headers.get(), DiscardChunk, nullptr);
  if (!handle || !SetOption(handle.get(), CURLOPT_TIMEOUT, static_cast<long>(timeLimit.count()))) return;
  curl_easy_perform(handle.get());
}

}  // namespace service
