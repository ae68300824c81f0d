#pragma once

#include <map>
#include <memory>
#include <unordered_set>
#include <vector>

#include "ui/ControlContext.h"
#include "ui/Host.h"
#include "ui/LayoutBuilder.h"

namespace ui {

class WindowImplBase;

// The toolkit side of one native window: owns the control tree, lays it out, paints it, routes the
// pointer to controls and turns host events into window messages and notifications.
//
// Pointer routing:
//   move     overlay if open and under the pointer (or pressed in it); else the control that takes the
//            pointer under it becomes hot; while a control is pressed it is hot only when under the pointer
//   press    open overlay: inside handles it, outside closes it (and nothing else happens); an enabled
//            control that takes the pointer is pressed; elsewhere inside the caption band a move-drag
//            begins
//   release  the pressed control is released, told whether the pointer is still over it
//   wheel    the control under the pointer, then its ancestors, until one scrolls
//
// Keyboard:
//   Tab, Shift+Tab  the focus moves through FocusableControls, wrapping round; from no focus to the
//                   first (last)
//   Escape          swallowed: nothing happens
//   Alt+F4          the close request, as from the window manager
//   other keys      the focused control (Enter and Space press a button, the combo's keys)
// The focus ring shows from the first key the window acts on until the next press of the pointer.
// When the focused control stops taking the focus (hidden, disabled, gone), the focus goes to the first
// control that took none before (what a page change shows), else nowhere, and the next control to appear
// takes it (a page that shows its buttons later) unless Tab, the pointer or the window moves it first.
class WindowCore : public HostWindowEvents, public ControlContext {
 public:
  WindowCore(WindowImplBase& window, std::unique_ptr<Layout> layout, int scale);
  ~WindowCore() override;

  // Takes the native window and attaches the control tree to this window.
  void Attach(std::unique_ptr<HostWindow> native);
  // Destroys the native window; the control tree stays until the window object goes.
  void DestroyNative();
  HostWindow* Native() const { return native_.get(); }
  CControlUI* Root() const { return layout_->root.get(); }
  const Layout& GetLayout() const { return *layout_; }
  // The window's announcement is new (kAnnouncement on its notification node).
  void AnnouncementChanged();
  Point DeviceSize() const;
  void SetScale(int scale);
  // Drops any press and hover (the window became insensitive).
  void ResetPointer();
  // An owner takes no input while its modal dialog runs: the pointer is dropped, and screen readers are
  // told that none of its controls is enabled until it takes input again.
  void SetSensitive(bool sensitive);
  // The window's own accessible parts changed (kName: its name or description; kState: modal).
  void WindowChanged(AccessibleChange change) { Announce(change, 0); }

  // HostWindowEvents
  void OnPaint(cairo_t* cr) override;
  void OnMouseMove(int x, int y) override;
  void OnMouseDown(int x, int y) override;
  void OnMouseUp(int x, int y) override;
  void OnMouseLeave() override;
  void OnWheel(int x, int y, int delta) override;
  bool OnKey(unsigned keysym, unsigned modifiers) override;
  void OnCloseRequest() override;
  void OnScaleChanged() override;
  void OnFocusChanged(bool focused) override;
  void OnTimer(unsigned id) override;
  AccessibleNode OnAccessibleTree() override;
  bool OnAccessibleAction(std::uintptr_t id) override;

  // The focused control, once the focus has settled after the latest changes; null when none.
  CControlUI* FocusedControl();
  // The focus ring is drawn (the keyboard was used since the last pointer press).
  bool FocusRingShown() const { return keyboardUsed_; }

  // ControlContext
  void Invalidate(const Rect& area) override;
  void RequestLayout() override;
  void EnsureLayout() override;
  void StartControlTimer(CControlUI* control, unsigned periodMs) override;
  void StopControlTimer(CControlUI* control) override;
  void SendNotify(const std::string& type, CControlUI* sender) override;
  void SetFocus(CControlUI* control) override;
  void OpenOverlay(Overlay* overlay) override;
  void CloseOverlay(Overlay* overlay) override;
  void ControlGone(CControlUI* control) override;
  void ControlChanged(const CControlUI* control, AccessibleChange change) override;
  const FontTable& Fonts() const override { return layout_->fonts; }
  const AttributeList& ScrollBarDefaults() const override { return layout_->scrollBarDefaults; }
  int Scale() const override { return scale_; }

 private:
  // Control timer ids live above the window's own ids.
  static constexpr unsigned kControlTimerBase = 0x40000000;

  Point ToLogical(int x, int y) const;
  CControlUI* TargetAt(Point point);
  void SetHot(CControlUI* control);
  bool InCaption(Point point) const;
  void MoveFocus(bool forward);
  // After a layout or a change of enablement: moves a lost focus on and tells the host whether the set
  // of shown accessible nodes changed.
  void Settle();
  void Announce(AccessibleChange change, std::uintptr_t id);
  std::uintptr_t AnnouncementId() const;

  WindowImplBase& window_;
  std::unique_ptr<Layout> layout_;
  std::unique_ptr<HostWindow> native_;
  int scale_;
  bool layoutDirty_ = true;
  bool arranging_ = false;
  bool destroying_ = false;  // the controls are going: nothing is announced of them
  CControlUI* hot_ = nullptr;
  CControlUI* pushed_ = nullptr;
  CControlUI* focused_ = nullptr;
  bool keyboardUsed_ = false;
  bool sensitive_ = true;
  bool focusLost_ = false;
  // The focus went nowhere for want of anything new; what appears next takes it.
  bool focusParked_ = false;
  bool settleDue_ = true;
  std::unordered_set<CControlUI*> focusable_;
  std::vector<std::uintptr_t> shownNodes_;
  Overlay* overlay_ = nullptr;
  bool overlayPressed_ = false;
  std::map<CControlUI*, unsigned> controlTimers_;
  unsigned nextControlTimer_ = kControlTimerBase;
  // Lets event handlers notice that a notification destroyed this window object.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ui
