#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace support {

// While it lives, OpenSSL's default trust store of this process is `caFile` alone: SSL_CERT_FILE names it
// and SSL_CERT_DIR an empty folder. Set before a worker starts and restored after it has ended.
class SystemStoreStandIn {
 public:
  SystemStoreStandIn(const std::string& caFile, const std::filesystem::path& emptyFolder)
      : file_(Swap("SSL_CERT_FILE", caFile)), folder_(Swap("SSL_CERT_DIR", emptyFolder.string())) {
    std::filesystem::create_directories(emptyFolder);
  }
  ~SystemStoreStandIn() {
    Restore("SSL_CERT_FILE", file_);
    Restore("SSL_CERT_DIR", folder_);
  }
  SystemStoreStandIn(const SystemStoreStandIn&) = delete;
  SystemStoreStandIn& operator=(const SystemStoreStandIn&) = delete;

 private:
  static std::optional<std::string> Swap(const char* name, const std::string& value) {
    const char* old = std::getenv(name);
    std::optional<std::string> kept = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
    setenv(name, value.c_str(), 1);
    return kept;
  }
  static void Restore(const char* name, const std::optional<std::string>& value) {
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }

  std::optional<std::string> file_;
  std::optional<std::string> folder_;
};

}  // namespace support
