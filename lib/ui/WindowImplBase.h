#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ui/Notify.h"

namespace ui {

class CControlUI;
class HostWindow;
class WindowChannel;
class WindowCore;

struct DpiInfo {
  int scale = 100;  // percent
  int previousScale = 100;
};

// The base of every window: builds its layout from the skin, owns the native window through the host,
// and passes the messages a window acts on to HandleCustomMessage.
class WindowImplBase {
 public:
  WindowImplBase();
  virtual ~WindowImplBase();
  WindowImplBase(const WindowImplBase&) = delete;
  WindowImplBase& operator=(const WindowImplBase&) = delete;

  virtual std::string GetWindowClassName() const = 0;
  virtual std::string GetSkinFile() = 0;
  virtual void InitWindow() {}
  // Messages passed on: destroy, close (wParam = result), sys command (wParam kScClose), DPI change (after
  // rescaling), timer (wParam = id), application messages from the window channel. Set handled to stop
  // the base from acting (for kMsgClose the base destroys the window; for kScClose it posts a close 0).
  virtual std::intptr_t HandleCustomMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam,
                                            bool& handled);
  // The base one; an own Notify ends by calling it.
  virtual void Notify(TNotifyUI& msg);

  // Builds GetSkinFile() from the skin, makes the native window (shown once the loop runs) and calls
  // InitWindow. A layout that cannot be built shows the error box "Duilib" / "加载资源文件失败：" + file
  // and ends the process with 1 through the host; false then (and when there is no host).
  bool Create(WindowImplBase* owner, const std::string& title);
  // Centred on the owner, or on the work area when there is none or it is minimised; kept inside the
  // work area.
  void CenterWindow();
  // Disables the owner, shows the window as modal on it and runs a nested loop (timers and channel
  // messages keep running) until the window is destroyed; returns the result given to Close, 0 when it
  // was closed otherwise.
  std::uintptr_t ShowModal();
  // Posts the close with its result.
  void Close(std::uintptr_t result = 1);
  void ShowWindow(bool show = true);
  void Minimize();
  // Raises and focuses; a minimised window is raised but stays minimised. See HostWindow::Present.
  void Present(const std::string& activationToken = {});
  // The desktop's folder chooser, modal on this window; nothing when cancelled. See HostWindow.
  std::optional<std::string> ChooseFolder(const std::string& title);
  // Restarting a running id restarts its period.
  void SetTimer(unsigned id, unsigned elapseMs);
  void KillTimer(unsigned id);
  // What a screen reader calls the window and reads as its description: the title given to Create and
  // nothing until set (a dialog names itself by the caption it shows and describes itself by its message).
  void SetAccessibleName(const std::string& name, const std::string& description = {});
  // Has a screen reader speak what the window shows without a control taking the focus (a page's text as
  // it appears, an outcome): the window's last accessible node becomes a notification of this text.
  void Announce(const std::string& text);
  // Gives the keyboard focus to a control of this window that takes it; the focus ring shows only once
  // the keyboard is used, as ever.
  void SetFocus(CControlUI* control);
  CControlUI* FindControl(std::string_view name) const;
  template <class T>
  T* FindControl(std::string_view name) const {
    return dynamic_cast<T*>(FindControl(name));
  }
  DpiInfo GetDPIObj() const { return dpi_; }
  // Valid from Create; stays valid (closed) after the window is destroyed.
  std::shared_ptr<WindowChannel> GetChannel() const { return channel_; }
  // The native window exists.
  bool IsWindow() const;

  // For hosts and tests: the native window (null before Create and after destruction), the root
  // control, and the window's events entry.
  HostWindow* GetHostWindow() const;
  CControlUI* GetRoot() const;
  WindowCore* GetCore() const { return core_.get(); }

 private:
  friend class WindowCore;
  std::intptr_t DispatchMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);
  void DestroyWindow();
  void Rescale();
  void SetModal(bool modal);

  std::unique_ptr<WindowCore> core_;
  std::shared_ptr<WindowChannel> channel_;
  WindowImplBase* owner_ = nullptr;
  DpiInfo dpi_;
  std::string accessibleName_;
  std::string accessibleDescription_;
  std::string announcement_;
  bool modal_ = false;  // ShowModal runs
  std::uintptr_t closeResult_ = 0;
  bool showPending_ = false;
  // Posted tasks check it: the window object may be gone before they run.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Runs the host's loop until PostQuitMessage.
void MessageLoop();
void PostQuitMessage(int code);

}  // namespace ui
