#pragma once

#include <optional>
#include <string>

namespace tls {

// PEM files of a throwaway certificate authority and of a server certificate it signed.
struct LoopbackCertificates {
  std::string caCertFile;
  std::string serverCertFile;
  std::string serverKeyFile;
};

// The names a loopback server answers to.
inline constexpr char kLoopbackNames[] = "IP:127.0.0.1,IP:::1,DNS:localhost";

// Makes a fresh authority and a server certificate for `subjectAltNames` (OpenSSL's form, as
// kLoopbackNames), valid from an hour ago for a day, and writes them into `folder` (which must exist).
// Nothing is reused between calls, so two calls give two authorities that do not trust each other's
// servers. Empty when OpenSSL fails.
std::optional<LoopbackCertificates> MakeLoopbackCertificates(
    const std::string& folder, const std::string& subjectAltNames = kLoopbackNames);

}  // namespace tls
