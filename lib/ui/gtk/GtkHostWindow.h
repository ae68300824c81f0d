#pragma once

#include "ui/Host.h"
#include "ui/gtk/GtkWindowTimers.h"

typedef struct _GtkWidget GtkWidget;
typedef struct _GtkWindow GtkWindow;
typedef struct _GdkMonitor GdkMonitor;

namespace ui {

// A HostWindow as an undecorated, app-paintable GtkWindow. The toolkit works in device pixels and does
// its own scaling, so sizes, positions and input coordinates are multiplied by the GDK scale factor on
// the way to it and divided on the way back, and painting is scaled down by it.
class GtkHostWindow final : public HostWindow {
 public:
  GtkHostWindow(const HostWindowParams& params, HostWindowEvents& events);
  ~GtkHostWindow() override;
  GtkHostWindow(const GtkHostWindow&) = delete;
  GtkHostWindow& operator=(const GtkHostWindow&) = delete;

  void SetTitle(const std::string& title) override;
  void Resize(int width, int height) override;
  void Move(int x, int y) override;
  Rect Frame() const override;
  void Show(bool show) override;
  void Minimize() override;
  bool IsMinimized() const override { return minimized_; }
  void Present(const std::string& activationToken) override;
  std::optional<std::string> ChooseFolder(const std::string& title) override;
  void SetSensitive(bool sensitive) override;
  void SetModal(bool modal) override;
  void Invalidate(const Rect& area) override;
  void BeginMoveDrag(int x, int y) override;
  void SetTimer(unsigned id, unsigned periodMs) override { timers_.Set(id, periodMs); }
  void KillTimer(unsigned id) override { timers_.Kill(id); }
  int MonitorDpi() const override;
  Rect WorkArea() const override;
  void AccessibleChanged(AccessibleChange change, std::uintptr_t id) override;

  // The native window, for code that must reach GTK or the X server directly (tests, embedding).
  GtkWindow* NativeWindow() const;

 private:
  struct Signals;

  int Scale() const;
  int ToDevice(double logical) const;
  void ConnectSignals();

  HostWindowEvents& events_;
  GtkWidget* window_ = nullptr;
  GtkWindowTimers timers_;
  unsigned long xftDpiHandler_ = 0;
  GdkMonitor* monitor_ = nullptr;  // the monitor last seen showing the window
  double scrollRemainder_ = 0;     // smooth scrolling not yet summed into a notch
  unsigned lastPressTime_ = 0;     // X time of the last left press, for a window-manager move
  bool sensitive_ = true;
  bool minimized_ = false;
};

}  // namespace ui
