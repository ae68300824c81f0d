#include "service/VerifiedTransfer.h"

#include <openssl/ssl.h>
#include <openssl/x509.h>

namespace service {
namespace {

template <typename Value>
bool Set(CURL* handle, CURLoption option, Value value) {
  return curl_easy_setopt(handle, option, value) == CURLE_OK;
}

// Called by the library once it has loaded the authorities it was given into the connection's store:
// adds the system's store as OpenSSL finds it (its default file and folder, or SSL_CERT_FILE and
// SSL_CERT_DIR when they are set).
CURLcode AddSystemStore(CURL*, void* sslContext, void*) {
  X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
  if (store == nullptr || X509_STORE_set_default_paths(store) != 1) return CURLE_SSL_CACERT_BADFILE;
  return CURLE_OK;
}

// The one place that decides which authorities a transfer trusts.
bool ApplyTrust(CURL* handle, const Trust& trust) {
  if (!trust.bundleFile.empty() && (!Set(handle, CURLOPT_CAINFO, trust.bundleFile.c_str()) ||
                                    !Set(handle, CURLOPT_CAPATH, static_cast<const char*>(nullptr)))) {
    return false;
  }
  return !trust.systemStore || Set(handle, CURLOPT_SSL_CTX_FUNCTION, AddSystemStore);
}

}  // namespace

Trust ServiceTrust(const std::string& bundleFile) {
  return Trust{bundleFile, bundleFile.empty()};
}

Trust DownloadTrust(const std::string& bundleFile) {
  return Trust{bundleFile, true};
}

CurlHandle OpenVerifiedTransfer(const std::string& url, const Trust& trust,
                                std::chrono::seconds connectTimeLimit) {
  CurlHandle handle(curl_easy_init());
  if (!handle) return nullptr;
  CURL* h = handle.get();
  const bool ok = Set(h, CURLOPT_URL, url.c_str()) && Set(h, CURLOPT_PROTOCOLS_STR, "https") &&
                  Set(h, CURLOPT_REDIR_PROTOCOLS_STR, "https") && Set(h, CURLOPT_FOLLOWLOCATION, 1L) &&
                  Set(h, CURLOPT_MAXREDIRS, kMaxRedirects) && Set(h, CURLOPT_SSL_VERIFYPEER, 1L) &&
                  Set(h, CURLOPT_SSL_VERIFYHOST, 2L) && ApplyTrust(h, trust) &&
                  Set(h, CURLOPT_CONNECTTIMEOUT, static_cast<long>(connectTimeLimit.count())) &&
                  Set(h, CURLOPT_NOSIGNAL, 1L) && Set(h, CURLOPT_ACCEPT_ENCODING, "");
  if (!ok) return nullptr;
  return handle;
}

}  // namespace service
