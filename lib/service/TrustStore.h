#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace service {

// Where the system keeps the authorities it trusts: one PEM file, or a folder of hashed certificates.
struct TrustStore {
  std::string path;
  bool isFolder = false;
  bool operator==(const TrustStore&) const = default;
};

// The variables that name a store before the known places are looked at; empty when unset.
struct TrustStoreOverrides {
  std::string certFile;    // SSL_CERT_FILE
  std::string certFolder;  // SSL_CERT_DIR
};

// The first store that exists beneath `root`: the overrides, then the files the distributions use, then
// their folders. The returned path is the one a TLS library opens, so it includes `root`. Nothing when no
// store is there.
std::optional<TrustStore> FindTrustStore(const std::filesystem::path& root,
                                         const TrustStoreOverrides& overrides);

// The store of this system (root "/", the overrides from the environment), looked for at each transfer's
// start: a few file checks beside a TLS handshake, and a store installed while the wizard runs counts.
// A statically linked TLS library knows no distribution's layout, so this is what requests are verified
// with when the build names no bundle of its own; nothing means every such request must fail.
std::optional<TrustStore> SystemTrustStore();

}  // namespace service
