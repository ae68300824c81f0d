#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>

#include "ui/Host.h"

namespace ui {

// The host for real windows: GTK 3 windows, GLib's default main context as the loop, a GTK message
// dialog as the error box. Construct the first one on the thread that will be the UI thread, before any
// other thread starts: GTK reads and changes the environment as it starts.
class GtkHost final : public Host {
 public:
  GtkHost();  // initialises GTK (the process ends when there is no display)
  ~GtkHost() override;
  GtkHost(const GtkHost&) = delete;
  GtkHost& operator=(const GtkHost&) = delete;

  std::unique_ptr<HostWindow> CreateWindow(const HostWindowParams& params, HostWindowEvents& events) override;
  // A Quit before Run (or during a nested loop outside Run) makes the next Run return at once.
  int Run() override;
  void Quit(int code) override;
  void RunNested(const std::function<bool()>& done) override;
  void Post(std::function<void()> task) override;
  void ErrorBoxAndExit(const std::string& caption, const std::string& text, int exitCode) override;
  int PrimaryMonitorDpi() const override;
  Rect PrimaryWorkArea() const override;

 private:
  static int RunOnePosted(void* host);

  std::mutex mutex_;
  std::deque<std::function<void()>> tasks_;  // posted, not yet run; guarded by mutex_
  unsigned pendingSource_ = 0;               // the idle source that runs the next task; guarded by mutex_
  std::atomic<bool> quit_ = false;
  std::atomic<int> quitCode_ = 0;
};

}  // namespace ui
