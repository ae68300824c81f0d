#include "service/TrustStore.h"

#include <array>
#include <cstdlib>
#include <system_error>

namespace service {
namespace {

// The places Debian, Ubuntu, Arch and Gentoo; Fedora and RHEL; openSUSE; the extracted store of
// ca-certificates on RHEL-like systems; and Alpine keep their single file, in the order Go looks.
constexpr std::array<const char*, 5> kStoreFiles{
    "etc/ssl/certs/ca-certificates.crt", "etc/pki/tls/certs/ca-bundle.crt", "etc/ssl/ca-bundle.pem",
    "etc/pki/ca-trust/extracted/pem/tls-ca-bundle.pem", "etc/ssl/cert.pem"};
constexpr std::array<const char*, 2> kStoreFolders{"etc/ssl/certs", "etc/pki/tls/certs"};

// A store that cannot be read counts as absent, so the search goes on to the next place.
bool IsFile(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error) && !std::filesystem::is_empty(path, error) && !error;
}

bool IsFolder(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_directory(path, error) && !std::filesystem::is_empty(path, error) && !error;
}

// An override is a path of the system, taken beneath `root` like the known places.
std::filesystem::path Beneath(const std::filesystem::path& root, const std::string& path) {
  return root / std::filesystem::path(path).relative_path();
}

std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

std::optional<TrustStore> FindTrustStore(const std::filesystem::path& root,
                                         const TrustStoreOverrides& overrides) {
  if (!overrides.certFile.empty() && IsFile(Beneath(root, overrides.certFile))) {
    return TrustStore{Beneath(root, overrides.certFile).string(), false};
  }
  if (!overrides.certFolder.empty() && IsFolder(Beneath(root, overrides.certFolder))) {
    return TrustStore{Beneath(root, overrides.certFolder).string(), true};
  }
  for (const char* file : kStoreFiles) {
    if (IsFile(root / file)) return TrustStore{(root / file).string(), false};
  }
  for (const char* folder : kStoreFolders) {
    if (IsFolder(root / folder)) return TrustStore{(root / folder).string(), true};
  }
  return std::nullopt;
}

std::optional<TrustStore> SystemTrustStore() {
  return FindTrustStore(
      "/", TrustStoreOverrides{EnvironmentValue("SSL_CERT_FILE"), EnvironmentValue("SSL_CERT_DIR")});
}

}  // namespace service
