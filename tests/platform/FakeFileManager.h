#pragma once

#include <gio/gio.h>

#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace support {

// org.freedesktop.FileManager1 on the session bus, answering ShowItems on its own thread and remembering
// each call as "<uri> <startup id>". Owns the name from construction until destruction.
class FakeFileManager {
 public:
  FakeFileManager();
  ~FakeFileManager();
  FakeFileManager(const FakeFileManager&) = delete;
  FakeFileManager& operator=(const FakeFileManager&) = delete;

  // False when the bus could not be reached or the name was taken.
  bool running() const { return running_; }
  std::vector<std::string> Calls();

 private:
  void Serve(std::promise<bool>* ready);
  static void HandleCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                         GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self);

  GMainContext* context_;
  GMainLoop* loop_;
  bool running_ = false;
  std::mutex mutex_;
  std::vector<std::string> calls_;
  std::thread thread_;
};

}  // namespace support
