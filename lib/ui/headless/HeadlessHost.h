#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ui/Host.h"

namespace ui {

class WindowImplBase;
class HeadlessWindow;

// A window's pixels, 0xAARRGGBB (premultiplied, as cairo keeps them), row by row.
struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> argb;
  std::uint32_t At(int x, int y) const { return argb[static_cast<std::size_t>(y) * width + x]; }
};

struct ErrorBox {
  std::string caption;
  std::string text;
  int exitCode = 0;
};

// A host without a display for tests: a virtual clock drives timers, windows paint into image surfaces,
// input is injected by position or by control name. Loops (Run, nested modal loops) advance the virtual
// clock to the next due timer whenever no task waits, so a modal dialog whose timers close it returns.
// Coordinates of the input calls are logical (100 %) window coordinates, like GetPos.
class HeadlessHost : public Host {
 public:
  HeadlessHost();
  ~HeadlessHost() override;

  // Host
  std::unique_ptr<HostWindow> CreateWindow(const HostWindowParams& params, HostWindowEvents& events) override;
  int Run() override;
  void Quit(int code) override;
  void RunNested(const std::function<bool()>& done) override;
  void Post(std::function<void()> task) override;
  void ErrorBoxAndExit(const std::string& caption, const std::string& text, int exitCode) override;
  int PrimaryMonitorDpi() const override { return dpi_; }
  Rect PrimaryWorkArea() const override { return workArea_; }

  // Virtual clock: runs waiting tasks, fires the timers due within ms in time order, then runs waiting
  // tasks again.
  void Advance(unsigned ms);
  std::uint64_t Now() const { return now_; }
  // Runs waiting tasks (cross-thread messages among them) until predicate holds or realTimeBoundMs of
  // real time have passed; the virtual clock stands still. Returns the predicate's last value.
  bool PumpUntil(const std::function<bool()>& predicate, unsigned realTimeBoundMs);
  // Tasks posted and not yet run (thread-safe).
  std::size_t WaitingTasks();
  // Runs action on the virtual clock delayMs from now (inside Advance or a loop).
  void At(unsigned delayMs, std::function<void()> action);
  // A loop gives up after this much virtual time without its end (default 10 minutes), or this much real
  // time without anything to do (default 5 s), so a faulty test ends instead of hanging.
  void SetLoopBounds(std::uint64_t virtualMs, unsigned idleRealMs);

  // Input by position; false when the window has no native window.
  bool MoveMouse(const WindowImplBase& window, int x, int y);
  bool Press(const WindowImplBase& window, int x, int y);
  bool Release(const WindowImplBase& window, int x, int y);
  bool Wheel(const WindowImplBase& window, int x, int y, int delta);
  bool LeaveWindow(const WindowImplBase& window);
  bool Key(const WindowImplBase& window, unsigned keysym, bool* consumed = nullptr, unsigned modifiers = 0);
  // Moves to the centre of the named control, presses and releases; false when the control is not found
  // or not shown.
  bool Click(const WindowImplBase& window, const std::string& name);
  // Sends the window manager's close request.
  bool RequestClose(const WindowImplBase& window);

  // Paints the window as it would be shown now.
  std::optional<Pixels> Render(const WindowImplBase& window);
  bool SaveWindowPng(const WindowImplBase& window, const std::string& path);

  // Changes the monitor's DPI for every window (which then rescales) and for later ones.
  void SetDpi(int dpi);
  // The desktop scale factor (GDK_SCALE, a Wayland output's scale): windows then paint as on GTK's
  // surfaces, whose device pixels are this many of the context's units before any matrix. The DPI is
  // set apart, as GTK reports it with the factor included.
  void SetDeviceScale(int factor) { deviceScale_ = factor; }
  void SetWorkArea(const Rect& area) { workArea_ = area; }
  std::optional<ErrorBox> LastErrorBox() const { return errorBox_; }
  std::optional<int> QuitCode() const { return quitCode_; }

  // State of a native window, for tests.
  HeadlessWindow* NativeOf(const WindowImplBase& window) const;

  // What the folder chooser answers from now on (nothing: cancelled, the default), and the titles it was
  // opened with, in order.
  void AnswerFolderChooser(std::optional<std::string> folder) { chooserAnswer_ = std::move(folder); }
  const std::vector<std::string>& FolderChooserTitles() const { return chooserTitles_; }

 private:
  friend class HeadlessWindow;
  struct Timer {
    HeadlessWindow* window;  // null for At actions
    unsigned id;
    unsigned period;
    std::uint64_t due;
    std::uint64_t order;
    std::function<void()> action;
  };

  bool RunTasks();
  bool FireNextTimer(std::uint64_t limit);
  void SetWindowTimer(HeadlessWindow* window, unsigned id, unsigned period);
  void KillWindowTimer(HeadlessWindow* window, unsigned id);
  void Forget(HeadlessWindow* window);
  bool Loop(const std::function<bool()>& done);

  std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<std::function<void()>> tasks_;
  std::vector<Timer> timers_;
  std::vector<HeadlessWindow*> windows_;
  std::uint64_t now_ = 0;
  std::uint64_t order_ = 0;
  std::uint64_t virtualBound_ = 600000;
  unsigned idleBound_ = 5000;
  int dpi_ = 96;
  int deviceScale_ = 1;
  Rect workArea_{0, 0, 1920, 1040};
  std::optional<ErrorBox> errorBox_;
  std::optional<int> quitCode_;
  bool quitting_ = false;
  std::optional<std::string> chooserAnswer_;
  std::vector<std::string> chooserTitles_;
};

// A native window of the headless host: records what the toolkit asked of it.
class HeadlessWindow : public HostWindow {
 public:
  HeadlessWindow(HeadlessHost& host, const HostWindowParams& params, HostWindowEvents& events);
  ~HeadlessWindow() override;

  void SetTitle(const std::string& title) override { params_.title = title; }
  void Resize(int width, int height) override;
  void Move(int x, int y) override;
  Rect Frame() const override { return frame_; }
  void Show(bool show) override { visible_ = show; }
  void Minimize() override { minimized_ = true; }
  bool IsMinimized() const override { return minimized_; }
  void Present(const std::string& activationToken) override;
  std::optional<std::string> ChooseFolder(const std::string& title) override;
  void SetSensitive(bool sensitive) override { sensitive_ = sensitive; }
  void SetModal(bool modal) override { modal_ = modal; }
  void Invalidate(const Rect& area) override;
  void BeginMoveDrag(int x, int y) override;
  void SetTimer(unsigned id, unsigned periodMs) override;
  void KillTimer(unsigned id) override;
  int MonitorDpi() const override;
  Rect WorkArea() const override;
  void AccessibleChanged(AccessibleChange change, std::uintptr_t id) override;

  HostWindowEvents& Events() { return events_; }
  const HostWindowParams& Params() const { return params_; }
  bool IsVisible() const { return visible_; }
  bool IsSensitive() const { return sensitive_; }
  bool IsModal() const { return modal_; }
  bool IsPresented() const { return presented_; }
  // The token of the last Present.
  const std::string& ActivationToken() const { return activationToken_; }
  int MoveDrags() const { return moveDrags_; }
  int Invalidations() const { return invalidations_; }
  bool HasTimer(unsigned id) const;
  // What the toolkit announced to assistive technologies, in order.
  struct AccessibleEvent {
    AccessibleChange change;
    std::uintptr_t id;
  };
  const std::vector<AccessibleEvent>& AccessibleChanges() const { return accessibleChanges_; }
  // The text of each announcement, in order, as a screen reader would speak it.
  const std::vector<std::string>& Announcements() const { return announcements_; }

 private:
  HeadlessHost& host_;
  HostWindowParams params_;
  HostWindowEvents& events_;
  Rect frame_;
  bool visible_ = false;
  bool minimized_ = false;
  bool sensitive_ = true;
  bool modal_ = false;
  bool presented_ = false;
  std::string activationToken_;
  int moveDrags_ = 0;
  int invalidations_ = 0;
  std::vector<AccessibleEvent> accessibleChanges_;
  std::vector<std::string> announcements_;
};

}  // namespace ui
