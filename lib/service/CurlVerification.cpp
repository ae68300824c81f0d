#include "service/CurlVerification.h"

#include "service/TrustStore.h"

namespace service {
namespace {

bool SetText(CURL* handle, CURLoption option, const char* value) {
  return curl_easy_setopt(handle, option, value) == CURLE_OK;
}

bool SetNumber(CURL* handle, CURLoption option, long value) {
  return curl_easy_setopt(handle, option, value) == CURLE_OK;
}

}  // namespace

bool SetVerification(CURL* handle, const std::string& caBundleFile) {
  if (!SetNumber(handle, CURLOPT_SSL_VERIFYPEER, 1L) || !SetNumber(handle, CURLOPT_SSL_VERIFYHOST, 2L)) {
    return false;
  }
  // One source of authorities only: a bundle of our own, or the store found; the other is cleared so the
  // library's compiled-in default is never consulted beside it.
  if (!caBundleFile.empty()) {
    return SetText(handle, CURLOPT_CAINFO, caBundleFile.c_str()) && SetText(handle, CURLOPT_CAPATH, nullptr);
  }
  const std::optional<TrustStore>& store = SystemTrustStore();
  if (!store) return false;
  return SetText(handle, store->isFolder ? CURLOPT_CAPATH : CURLOPT_CAINFO, store->path.c_str()) &&
         SetText(handle, store->isFolder ? CURLOPT_CAINFO : CURLOPT_CAPATH, nullptr);
}

}  // namespace service
