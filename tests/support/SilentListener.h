#pragma once

#include <string>

namespace support {

// A TCP socket on 127.0.0.1 that listens and never accepts: the kernel completes a client's connection
// into its queue, and then nothing ever answers, not even a TLS handshake.
class SilentListener {
 public:
  SilentListener();
  ~SilentListener();
  SilentListener(const SilentListener&) = delete;
  SilentListener& operator=(const SilentListener&) = delete;

  bool IsListening() const { return port_ > 0; }
  std::string HostAndPort() const;  // "127.0.0.1:<port>"

 private:
  int fd_ = -1;
  int port_ = -1;
};

}  // namespace support
