#include "service/VerifiedTransfer.h"

#include "service/TrustStore.h"

#include <openssl/ssl.h>
#include <openssl/x509.h>

namespace service {
namespace {

// Called by the library once it has loaded the build's own authorities into the connection's store: adds
// the system's store. Without one the build's own alone verify.
CURLcode AddSystemStore(CURL*, void* sslContext, void*) {
  const std::optional<TrustStore> system = SystemTrustStore();
  if (!system) return CURLE_OK;
  X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
  const char* file = system->isFolder ? nullptr : system->path.c_str();
  const char* folder = system->isFolder ? system->path.c_str() : nullptr;
  if (store == nullptr || X509_STORE_load_locations(store, file, folder) != 1)
    return CURLE_SSL_CACERT_BADFILE;
  return CURLE_OK;
}

// The build's own authorities as the transfer's only file of them: the text carried in the process, else
// the file named, with no folder beside.
bool ApplyOwnAuthorities(CURL* handle, const Authorities& own) {
  const char* none = nullptr;
  if (own.pem.empty()) {
    return SetOption(handle, CURLOPT_CAINFO, own.file.c_str()) && SetOption(handle, CURLOPT_CAPATH, none);
  }
  // The library copies the text (CURL_BLOB_COPY) and never writes to it.
  curl_blob text{const_cast<char*>(own.pem.data()), own.pem.size(), CURL_BLOB_COPY};
  return SetOption(handle, CURLOPT_CAINFO_BLOB, &text) && SetOption(handle, CURLOPT_CAINFO, none) &&
         SetOption(handle, CURLOPT_CAPATH, none);
}

// The one place that decides which authorities a transfer trusts. Only those named here count: the
// library's compiled-in store is cleared, since a statically linked library knows no distribution's
// layout. Nothing to trust means no transfer, never an unverified one.
bool ApplyTrust(CURL* handle, const Trust& trust) {
  if (!trust.own.empty()) {
    return ApplyOwnAuthorities(handle, trust.own) &&
           (!trust.systemStore || SetOption(handle, CURLOPT_SSL_CTX_FUNCTION, AddSystemStore));
  }
  if (!trust.systemStore) return false;
  const std::optional<TrustStore> system = SystemTrustStore();
  if (!system) return false;
  const char* none = nullptr;
  return SetOption(handle, system->isFolder ? CURLOPT_CAPATH : CURLOPT_CAINFO, system->path.c_str()) &&
         SetOption(handle, system->isFolder ? CURLOPT_CAINFO : CURLOPT_CAPATH, none);
}

}  // namespace

Trust ServiceTrust(const Authorities& own) {
  return Trust{own, own.empty()};
}

Trust DownloadTrust(const Authorities& own) {
  return Trust{own, true};
}

CurlHandle OpenVerifiedTransfer(const std::string& url, const Trust& trust,
                                std::chrono::seconds connectTimeLimit) {
  CurlHandle handle(curl_easy_init());
  if (!handle) return nullptr;
  CURL* h = handle.get();
  const bool ok =
      SetOption(h, CURLOPT_URL, url.c_str()) && SetOption(h, CURLOPT_PROTOCOLS_STR, "https") &&
      SetOption(h, CURLOPT_REDIR_PROTOCOLS_STR, "https") && SetOption(h, CURLOPT_FOLLOWLOCATION, 1L) &&
      SetOption(h, CURLOPT_MAXREDIRS, kMaxRedirects) && SetOption(h, CURLOPT_SSL_VERIFYPEER, 1L) &&
      SetOption(h, CURLOPT_SSL_VERIFYHOST, 2L) && ApplyTrust(h, trust) &&
      SetOption(h, CURLOPT_CONNECTTIMEOUT, static_cast<long>(connectTimeLimit.count())) &&
      SetOption(h, CURLOPT_NOSIGNAL, 1L) && SetOption(h, CURLOPT_ACCEPT_ENCODING, "");
  if (!ok) return nullptr;
  return handle;
}

}  // namespace service
