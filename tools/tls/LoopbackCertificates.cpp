/*
 * Makes a throwaway certificate authority and a server certificate with OpenSSL. Both keys are
 * P-256. The authority certificate is signed with its own key and the server certificate with the
 * authority's key. All three are written as PEM files. The unique_ptr deleters free the keys and
 * certificates on every return path, including the early failures.
 */
#include "LoopbackCertificates.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <memory>

namespace tls {
namespace {

struct KeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertFree {
  void operator()(X509* cert) const { X509_free(cert); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyFree>;
using CertPtr = std::unique_ptr<X509, CertFree>;

KeyPtr MakeKey() {
  return KeyPtr(EVP_EC_gen("P-256"));
}

bool AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  if (ext == nullptr) return false;
  const bool added = X509_add_ext(cert, ext, -1) == 1;
  // X509_add_ext stores a copy of the extension, so this one is freed either way.
  X509_EXTENSION_free(ext);
  return added;
}

CertPtr MakeCert(EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey, long serial,
                 bool isAuthority, const std::string& subjectAltNames = {}) {
  CertPtr cert(X509_new());
  if (!cert) return nullptr;
  // Version value 2 means X.509 v3, the version that carries extensions.
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
  // Offsets are seconds from now: the certificate starts 3600 s ago and ends 86400 s ahead.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
  X509_set_pubkey(cert.get(), key);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1,
                             -1, 0);
  // A null issuer makes the certificate self-signed: its issuer name is its own subject, and the
  // signing below falls back to its own key.
  X509* signer = issuer != nullptr ? issuer : cert.get();
  X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
  const bool extensionsOk =
      isAuthority ? AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE") &&
                        AddExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign") &&
                        AddExtension(cert.get(), signer, NID_subject_key_identifier, "hash")
                  : AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE") &&
                        AddExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth") &&
                        AddExtension(cert.get(), signer, NID_subject_alt_name, subjectAltNames.c_str()) &&
                        AddExtension(cert.get(), signer, NID_authority_key_identifier, "keyid");
  if (!extensionsOk) return nullptr;
  if (X509_sign(cert.get(), issuerKey != nullptr ? issuerKey : key, EVP_sha256()) == 0) return nullptr;
  return cert;
}

bool WriteCert(const std::string& path, X509* cert) {
  FILE* file = std::fopen(path.c_str(), "w");
  if (file == nullptr) return false;
  const bool ok = PEM_write_X509(file, cert) == 1;
  // The file is closed even when the write failed, and the result is false if either step failed.
  return std::fclose(file) == 0 && ok;
}

bool WriteKey(const std::string& path, EVP_PKEY* key) {
  FILE* file = std::fopen(path.c_str(), "w");
  if (file == nullptr) return false;
  // The null cipher and password arguments write the private key unencrypted.
  const bool ok = PEM_write_PrivateKey(file, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
  return std::fclose(file) == 0 && ok;
}

}  // namespace

std::optional<LoopbackCertificates> MakeLoopbackCertificates(const std::string& folder,
                                                             const std::string& subjectAltNames) {
  KeyPtr caKey = MakeKey();
  KeyPtr serverKey = MakeKey();
  if (!caKey || !serverKey) return std::nullopt;
  // Serial numbers only need to differ between the two certificates of one authority.
  CertPtr caCert = MakeCert(caKey.get(), "Loopback Test Authority", nullptr, nullptr, 1, true);
  if (!caCert) return std::nullopt;
  CertPtr serverCert =
      MakeCert(serverKey.get(), "localhost", caCert.get(), caKey.get(), 2, false, subjectAltNames);
  if (!serverCert) return std::nullopt;

  // The file names are fixed, so a second call into the same folder overwrites the first call's
  // files.
  LoopbackCertificates files{folder + "/ca.pem", folder + "/server.pem", folder + "/server-key.pem"};
  // These writes stop at the first failure, so files written before it stay on disk while later
  // ones are never written.
  if (!WriteCert(files.caCertFile, caCert.get()) || !WriteCert(files.serverCertFile, serverCert.get()) ||
      !WriteKey(files.serverKeyFile, serverKey.get())) {
    return std::nullopt;
  }
  return files;
}

}  // namespace tls
