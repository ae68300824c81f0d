/*
 * A ui::Host that passes every call to the ui::GtkHost it owns, except CreateWindow, which puts a
 * Watch between the window and its events so that a paint makes the host quit.
 */
#pragma once

#include <list>
#include <memory>

#include "ui/gtk/GtkHost.h"

namespace bench {

// The GTK host, ending the loop once any window has painted its first frame.
class FirstFrameHost final : public ui::Host {
 public:
  FirstFrameHost();
  ~FirstFrameHost() override;

  std::unique_ptr<ui::HostWindow> CreateWindow(const ui::HostWindowParams& params,
                                               ui::HostWindowEvents& events) override;
  int Run() override { return host_.Run(); }
  void Quit(int code) override { host_.Quit(code); }
  void RunNested(const std::function<bool()>& done) override { host_.RunNested(done); }
  void Post(std::function<void()> task) override { host_.Post(std::move(task)); }
  void ErrorBoxAndExit(const std::string& caption, const std::string& text, int exitCode) override {
    host_.ErrorBoxAndExit(caption, text, exitCode);
  }
  int PrimaryMonitorDpi() const override { return host_.PrimaryMonitorDpi(); }
  ui::Rect PrimaryWorkArea() const override { return host_.PrimaryWorkArea(); }

 private:
  class Watch;
  ui::GtkHost host_;
  // A list of unique_ptr keeps each Watch at one address for as long as this host lives, since the
  // GTK host was given a reference to it; none is ever removed.
  std::list<std::unique_ptr<Watch>> watches_;
};

}  // namespace bench
