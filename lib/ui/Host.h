#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ui/Accessible.h"
#include "ui/Geometry.h"

typedef struct _cairo cairo_t;

namespace ui {

// X keysyms of the keys the toolkit acts on; hosts hand key presses over with their keysym and modifiers.
constexpr unsigned kKeyEscape = 0xff1b;
constexpr unsigned kKeyTab = 0xff09;
constexpr unsigned kKeyLeftTab = 0xfe20;  // Shift+Tab on most keyboard maps
constexpr unsigned kKeyReturn = 0xff0d;
constexpr unsigned kKeyPadEnter = 0xff8d;
constexpr unsigned kKeySpace = 0x20;
constexpr unsigned kKeyUp = 0xff52;
constexpr unsigned kKeyDown = 0xff54;
constexpr unsigned kKeyF4 = 0xffc1;

// Modifier bits of a key press.
constexpr unsigned kModShift = 1;
constexpr unsigned kModControl = 2;
constexpr unsigned kModAlt = 4;

// What a native window reports to the toolkit. All coordinates are device pixels relative to the
// window's top-left corner. Every call arrives on the UI thread, from inside the host's loop.
class HostWindowEvents {
 public:
  virtual ~HostWindowEvents() = default;
  // Paints the whole client area; the host has already clipped cr to the damaged region.
  virtual void OnPaint(cairo_t* cr) = 0;
  virtual void OnMouseMove(int x, int y) = 0;
  // Left button only; other buttons are not reported.
  virtual void OnMouseDown(int x, int y) = 0;
  virtual void OnMouseUp(int x, int y) = 0;
  virtual void OnMouseLeave() = 0;
  // delta > 0 scrolls up (away from the user), in notches; smooth scrolling is summed into notches.
  virtual void OnWheel(int x, int y, int delta) = 0;
  // Returns true when the key was consumed (Escape always is); the host then does nothing more with it.
  // modifiers: kModShift, kModControl, kModAlt.
  virtual bool OnKey(unsigned keysym, unsigned modifiers) = 0;
  // The window manager asks the window to close (close button, Alt+F4, taskbar). The host never closes
  // the window by itself; the toolkit decides.
  virtual void OnCloseRequest() = 0;
  // The monitor's DPI or the desktop scale factor of the window changed; the toolkit asks MonitorDpi again.
  virtual void OnScaleChanged() = 0;
  virtual void OnFocusChanged(bool focused) = 0;
  virtual void OnTimer(unsigned id) = 0;
  // The window's accessible tree as it is now, and the action of one of its nodes (false when no shown
  // node has that id or it has no action). Windows without one expose an empty tree.
  virtual AccessibleNode OnAccessibleTree() { return {}; }
  virtual bool OnAccessibleAction(std::uintptr_t) { return false; }
};

// Everything a native window is asked at creation.
struct HostWindowParams {
  std::string title;
  std::string className;  // WM_CLASS / application id
  int width = 0;          // device pixels
  int height = 0;
  // The owner (for dialogs); the new window stays above it. Null for a top-level window.
  class HostWindow* owner = nullptr;
};

// One native top-level window without decorations: the toolkit paints all of it. Destroying the object
// destroys the native window at once, and no event is reported for it afterwards.
class HostWindow {
 public:
  virtual ~HostWindow() = default;

  virtual void SetTitle(const std::string& title) = 0;
  // Device pixels; position is the top-left corner on the desktop.
  virtual void Resize(int width, int height) = 0;
  virtual void Move(int x, int y) = 0;
  virtual Rect Frame() const = 0;
  virtual void Show(bool show) = 0;
  virtual void Minimize() = 0;
  virtual bool IsMinimized() const = 0;
  // Raises the window and gives it the focus; a minimised window is raised but stays minimised.
  // activationToken, when not empty, is the token of the start that asked for it (xdg-activation on
  // Wayland, startup notification on X11), without which the desktop may refuse the focus.
  virtual void Present(const std::string& activationToken) = 0;
  // The desktop's folder chooser under `title`, modal on this window (which takes no input meanwhile).
  // The chosen local folder's path; nothing when the player cancels.
  virtual std::optional<std::string> ChooseFolder(const std::string& title) = 0;
  // An insensitive window takes no input (an owner while its modal dialog runs).
  virtual void SetSensitive(bool sensitive) = 0;
  // A modal window is one its owner waits for: the desktop may keep it centred on the owner and above
  // it, and assistive technologies are told so. Set before showing, for the desktop to place it so.
  virtual void SetModal(bool modal) = 0;
  // Asks for an OnPaint of (at least) this rectangle, in device pixels.
  virtual void Invalidate(const Rect& area) = 0;
  // Starts a window-manager move of the window, for a press at (x, y) that is still held.
  virtual void BeginMoveDrag(int x, int y) = 0;

  // Timers of this window: OnTimer(id) every periodMs until killed. Setting a running id again
  // restarts its period. Timers die with the window.
  virtual void SetTimer(unsigned id, unsigned periodMs) = 0;
  virtual void KillTimer(unsigned id) = 0;

  // Dots per inch of the monitor that shows most of the window (96 = 100 %), including the desktop scale
  // factor, and that monitor's work area (desktop without panels) in device pixels.
  virtual int MonitorDpi() const = 0;
  virtual Rect WorkArea() const = 0;

  // Something in the window's accessible tree changed (see AccessibleChange); a host without
  // accessibility ignores it.
  virtual void AccessibleChanged(AccessibleChange, std::uintptr_t) {}
};

// The native side of the toolkit: windows, the loop, timers, cross-thread wake-up and the error box.
// One host per process, chosen before the first window (SetHost).
class Host {
 public:
  virtual ~Host() = default;

  // Null when the native window cannot be made. events must outlive the returned window.
  virtual std::unique_ptr<HostWindow> CreateWindow(const HostWindowParams& params,
                                                   HostWindowEvents& events) = 0;

  // Runs the loop until Quit; returns the code given to Quit.
  virtual int Run() = 0;
  // Ends Run (and any nested loop) once the current event has been handled.
  virtual void Quit(int code) = 0;
  // Runs the loop, timers and posted tasks included, until done() holds (checked after every event) or
  // Quit is called. Used for modal windows; nests.
  virtual void RunNested(const std::function<bool()>& done) = 0;

  // Thread-safe: runs task on the UI thread from the loop (also from a nested loop), in posting order.
  // Also the way the UI thread posts work to itself for later.
  virtual void Post(std::function<void()> task) = 0;

  // A modal error message with the error icon, then the process ends with exitCode. A host that cannot
  // end the process (the headless one records the box and the code instead) returns.
  virtual void ErrorBoxAndExit(const std::string& caption, const std::string& text, int exitCode) = 0;

  // DPI and work area of the primary monitor, used before a window exists.
  virtual int PrimaryMonitorDpi() const = 0;
  virtual Rect PrimaryWorkArea() const = 0;
};

// The process-wide host; set once, before the first window.
void SetHost(std::unique_ptr<Host> host);
// Null until SetHost.
Host* CurrentHost();

}  // namespace ui
