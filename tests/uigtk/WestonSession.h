#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace uigtk {

// A Wayland compositor of the test's own: Debian's weston with its headless backend, in a private runtime
// folder, so that GTK can be run on Wayland without a display.
class WestonSession {
 public:
  // Starts weston with its output in logPath and waits at most `bound` until its socket takes a
  // connection; null with the reason in `failure` when it does not.
  static std::unique_ptr<WestonSession> Start(const std::filesystem::path& logPath,
                                              std::chrono::milliseconds bound, std::string& failure);
  // Ends weston and its clients and removes the runtime folder.
  ~WestonSession();
  WestonSession(const WestonSession&) = delete;
  WestonSession& operator=(const WestonSession&) = delete;

  // What a client needs: XDG_RUNTIME_DIR and WAYLAND_DISPLAY.
  const std::filesystem::path& RuntimeDir() const { return runtimeDir_; }
  const std::string& Socket() const { return socket_; }

 private:
  WestonSession(std::filesystem::path runtimeDir, pid_t pid)
      : runtimeDir_(std::move(runtimeDir)), pid_(pid) {}

  std::filesystem::path runtimeDir_;
  std::string socket_ = "wayland-uigtk";
  pid_t pid_;
};

}  // namespace uigtk
