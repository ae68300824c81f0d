/*
 * Connects one native window to its control tree and keeps the pointer, keyboard focus, overlay,
 * timers and accessibility state that sit between them. Host events arrive in device pixels, are
 * turned into logical points with ToLogical and are routed to the open overlay, the pressed
 * control or the control under the pointer. Layout is deferred: RequestLayout only marks it dirty,
 * and EnsureLayout arranges the tree and then runs Settle, which moves a lost focus and reports
 * changed accessible nodes. Controls reach back through the ControlContext methods, and
 * ControlGone clears every raw pointer kept here. Calls into controls that may destroy the window
 * object are followed by a check of a weak copy of alive_.
 */
#include "ui/WindowCore.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "ui/AccessibleTree.h"
#include "ui/DpiScale.h"
#include "ui/FocusChain.h"
#include "ui/FocusRing.h"
#include "ui/Notify.h"
#include "ui/Overlay.h"
#include "ui/Painter.h"
#include "ui/WindowImplBase.h"
#include "ui/WindowMessages.h"
#include "ui/controls/ContainerUI.h"

namespace ui {

// scale is a percentage: 100 means logical and device pixels are equal.
WindowCore::WindowCore(WindowImplBase& window, std::unique_ptr<Layout> layout, int scale)
    : window_(window), layout_(std::move(layout)), scale_(scale) {}

// The tree goes while the native window can still be told to drop control timers. What the controls
// change as they go (a combo closing its box) is not announced: an assistive technology would read a
// tree half gone.
WindowCore::~WindowCore() {
  // Set first so that Announce ignores everything the controls report while the tree is torn down.
  destroying_ = true;
  layout_->root.reset();
  native_.reset();
}

void WindowCore::Attach(std::unique_ptr<HostWindow> native) {
  native_ = std::move(native);
  // The context is set only after native_ is in place, so a control that starts a timer while
  // attaching reaches the native window.
  layout_->root->SetContext(this);
  RequestLayout();
}

void WindowCore::DestroyNative() {
  // The tree outlives the native window, so the hover, press and timer records are cleared here; a
  // later StopControlTimer then finds no id and calls nothing native.
  hot_ = pushed_ = nullptr;
  overlayPressed_ = false;
  controlTimers_.clear();
  native_.reset();
}

Point WindowCore::DeviceSize() const {
  return Point{ToDevice(layout_->size.x, scale_), ToDevice(layout_->size.y, scale_)};
}

void WindowCore::SetScale(int scale) {
  scale_ = scale;
  RequestLayout();
}

void WindowCore::ResetPointer() {
  // Released at (-1, -1) with inside false, so the pressed control sees the press end away from
  // itself.
  if (pushed_) pushed_->OnRelease(Point{-1, -1}, false);
  pushed_ = nullptr;
  overlayPressed_ = false;
  SetHot(nullptr);
}

void WindowCore::SetSensitive(bool sensitive) {
  // The pointer is dropped even when the window was already insensitive; only a real change is
  // announced, with id 0 meaning the window itself.
  if (!sensitive) ResetPointer();
  if (sensitive == sensitive_) return;
  sensitive_ = sensitive;
  Announce(AccessibleChange::kState, 0);
}

Point WindowCore::ToLogical(int x, int y) const {
  // Floor keeps negative coordinates consistent: at scale 150, device x 300 gives 200, and device
  // x -1 gives -0.67, which floors to -1.
  return Point{static_cast<int>(std::floor(x * 100.0 / scale_)),
               static_cast<int>(std::floor(y * 100.0 / scale_))};
}

void WindowCore::OnPaint(cairo_t* cr) {
  EnsureLayout();
  cairo_save(cr);
  // Cleared to transparent with CLEAR, then drawing switches back to OVER so controls blend over
  // that background.
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  // From here on, all drawing is in logical units.
  cairo_scale(cr, scale_ / 100.0, scale_ / 100.0);
  Painter painter(cr, scale_, layout_->fonts);
  if (layout_->root->IsVisible()) layout_->root->Paint(painter);
  if (keyboardUsed_ && focused_ && focused_->IsShown()) PaintFocusRing(painter, focused_->GetPos());
  if (overlay_) overlay_->Paint(painter);
  cairo_restore(cr);
}

CControlUI* WindowCore::TargetAt(Point point) {
  EnsureLayout();
  CControlUI* hit = layout_->root->HitTest(point);
  // A hit control that does not take the pointer yields null; its ancestors are not tried.
  return hit && hit->TakesPointer() ? hit : nullptr;
}

void WindowCore::SetHot(CControlUI* control) {
  if (control == hot_) return;
  // The old hot control is told it is left before the new one is told it is entered.
  if (hot_) hot_->OnMouseLeave();
  hot_ = control;
  if (hot_) hot_->OnMouseEnter();
}

bool WindowCore::InCaption(Point p) const {
  const Edges& c = layout_->caption;
  // The right inset counts from the window's right edge: with size.x 400 and caption right 100, x
  // 310 is outside because 310 >= 300.
  return p.y >= c.top && p.y < c.bottom && p.x >= c.left && p.x < layout_->size.x - c.right;
}

void WindowCore::OnMouseMove(int x, int y) {
  const Point p = ToLogical(x, y);
  // While a press began in the overlay, every move goes to it, even outside its area, so a drag
  // there is not lost.
  if (overlay_ && (overlayPressed_ || overlay_->Area().Contains(p.x, p.y))) {
    SetHot(nullptr);
    overlay_->MouseMove(p);
    return;
  }
  if (overlay_) overlay_->MouseLeave();
  if (pushed_) {
    pushed_->OnDrag(p);
    // pushed_ is tested again because OnDrag may lead to ControlGone, which clears it.
    SetHot(pushed_ && pushed_->GetPos().Contains(p.x, p.y) ? pushed_ : nullptr);
    return;
  }
  CControlUI* target = TargetAt(p);
  // A disabled control under the pointer does not become hot.
  SetHot(target && target->IsEnabled() ? target : nullptr);
}

void WindowCore::OnMouseDown(int x, int y) {
  const Point p = ToLogical(x, y);
  // An open overlay takes the whole press: a press outside only dismisses it and reaches no
  // control.
  if (overlay_) {
    if (overlay_->Area().Contains(p.x, p.y)) {
      overlayPressed_ = true;
      overlay_->Press(p);
    } else {
      overlay_->Dismiss();
    }
    return;
  }
  focusParked_ = false;
  if (keyboardUsed_) {
    keyboardUsed_ = false;
    // The focus ring is drawn only while keyboardUsed_ is set, so its area is repainted to erase
    // it.
    if (focused_) Invalidate(focused_->GetPos());
  }
  CControlUI* target = TargetAt(p);
  // Pressing a control other than the focused one clears the focus; pressing the focused control
  // keeps it.
  if (target && target != focused_) SetFocus(nullptr);
  if (target) {
    // A disabled control takes no press, although the focus has already been cleared.
    if (!target->IsEnabled()) return;
    pushed_ = target;
    SetHot(target);
    target->OnPress(p);
    return;
  }
  SetFocus(nullptr);
  // The move-drag gets the device coordinates, not the logical point.
  if (InCaption(p) && native_) native_->BeginMoveDrag(x, y);
}

void WindowCore::OnMouseUp(int x, int y) {
  const Point p = ToLogical(x, y);
  if (overlayPressed_) {
    overlayPressed_ = false;
    if (overlay_) overlay_->Release(p);
    return;
  }
  CControlUI* released = pushed_;
  if (!released) return;
  pushed_ = nullptr;
  // Computed before OnRelease, since the release may hide or move the control.
  const bool inside = released->IsShown() && released->GetPos().Contains(p.x, p.y);
  const std::weak_ptr<bool> alive = alive_;
  released->OnRelease(p, inside);
  // The notification sent on release may have destroyed this object or its native window; nothing
  // is touched after that.
  if (alive.expired() || !native_) return;
  // Replayed as a move so that hover matches the pointer once the press is over.
  OnMouseMove(x, y);
}

void WindowCore::OnMouseLeave() {
  if (overlay_) overlay_->MouseLeave();
  // While a control is pressed it keeps its hot state; OnMouseMove decides it on the next move.
  if (!pushed_) SetHot(nullptr);
}

void WindowCore::OnWheel(int x, int y, int delta) {
  const Point p = ToLogical(x, y);
  if (overlay_) {
    // While an overlay is open, a wheel outside it is swallowed.
    if (overlay_->Area().Contains(p.x, p.y)) overlay_->Wheel(p, delta);
    return;
  }
  EnsureLayout();
  for (CControlUI* c = layout_->root->HitTest(p); c; c = c->GetParent()) {
    // A disabled control is skipped, but the walk goes on to its parent.
    if (c->IsEnabled() && c->OnWheel(delta)) break;
  }
}

bool WindowCore::OnKey(unsigned keysym, unsigned modifiers) {
  // Returning true reports Escape as handled, so the host does nothing further with it.
  if (keysym == kKeyEscape) return true;
  if (keysym == kKeyF4 && (modifiers & kModAlt) != 0) {
    OnCloseRequest();
    return true;
  }
  if (keysym == kKeyTab || keysym == kKeyLeftTab) {
    if (overlay_) overlay_->Dismiss();
    keyboardUsed_ = true;
    focusParked_ = false;
    // Shift+Tab arrives either as kKeyLeftTab or as Tab with Shift held; both move backwards.
    MoveFocus(keysym == kKeyTab && (modifiers & kModShift) == 0);
    return true;
  }
  // FocusedControl lays out first, so the key goes to the control the focus has settled on.
  CControlUI* focused = FocusedControl();
  if (!focused) return false;
  const std::weak_ptr<bool> alive = alive_;
  const bool used = focused->OnKeyDown(keysym, modifiers);
  // When the window object is gone after OnKeyDown, no member may be touched, so the result is
  // returned at once.
  if (!used || alive.expired()) return used;
  // The focused area is repainted the first time the ring appears, so it is drawn.
  if (!keyboardUsed_ && focused_) Invalidate(focused_->GetPos());
  keyboardUsed_ = true;
  return true;
}

void WindowCore::MoveFocus(bool forward) {
  EnsureLayout();
  const std::vector<CControlUI*> chain = FocusableControls(*layout_->root);
  if (chain.empty()) {
    SetFocus(nullptr);
    return;
  }
  const auto at = std::find(chain.begin(), chain.end(), focused_);
  CControlUI* next = nullptr;
  if (at == chain.end()) {
    next = forward ? chain.front() : chain.back();
  } else if (forward) {
    // Wraps round: with chain [A, B, C], forward from C gives A and backward from A gives C; with
    // no focus in the chain, forward gives A and backward gives C.
    next = at + 1 == chain.end() ? chain.front() : *(at + 1);
  } else {
    next = at == chain.begin() ? chain.back() : *(at - 1);
  }
  SetFocus(next);
  // The newly focused control is scrolled into view within its parent.
  if (CContainerUI* parent = next->GetParent()) parent->ScrollIntoView(*next);
}

CControlUI* WindowCore::FocusedControl() {
  // Laying out runs Settle, which may move the focus, before the pointer is read.
  EnsureLayout();
  return focused_;
}

void WindowCore::Settle() {
  settleDue_ = false;
  std::vector<CControlUI*> now = FocusableControls(*layout_->root);
  // The focus counts as lost when ControlGone flagged it or the focused control has left the
  // chain, being hidden or disabled.
  const bool lost = focusLost_ || (focused_ && std::find(now.begin(), now.end(), focused_) == now.end());
  focusLost_ = false;
  const auto fresh =
      std::find_if(now.begin(), now.end(), [&](CControlUI* c) { return !focusable_.count(c); });
  // Example: A is focused on page one; page two hides A and shows C and D, so the focus goes to C.
  // If page two shows nothing new, the focus parks, and a later settle that finds D gives it to D.
  if ((lost || focusParked_) && fresh != now.end()) {
    SetFocus(*fresh);
  } else if (lost) {
    // Parked on nothing rather than on the first control: a screen reader would name the title buttons,
    // and Enter there would minimise or close the wizard.
    SetFocus(nullptr);
    // Set after SetFocus, which clears the flag.
    focusParked_ = true;
  }
  // Remembered for the next settle; without a native window the focus work above still happens,
  // but nothing is announced.
  focusable_ = std::unordered_set<CControlUI*>(now.begin(), now.end());
  if (!native_) return;
  std::vector<std::uintptr_t> shown =
      AccessibleIds(BuildAccessibleTree(*layout_->root, AccessibleRole::kNone));
  // The host is told of children only when the set of shown ids differs from the last one
  // reported.
  if (shown == shownNodes_) return;
  shownNodes_ = std::move(shown);
  Announce(AccessibleChange::kChildren, 0);
}

void WindowCore::Announce(AccessibleChange change, std::uintptr_t id) {
  // Nothing is reported without a native window or during destruction.
  if (native_ && !destroying_) native_->AccessibleChanged(change, id);
}

namespace {
// Controls describe themselves at 100 %; hosts place nodes in device pixels.
void ScaleBounds(AccessibleNode& node, int scale) {
  const Rect r = node.bounds;
  // Coordinates are converted one by one at the same scale, and children recurse.
  node.bounds =
      Rect{ToDevice(r.x, scale), ToDevice(r.y, scale), ToDevice(r.width, scale), ToDevice(r.height, scale)};
  for (AccessibleNode& child : node.children) ScaleBounds(child, scale);
}

void Disable(AccessibleNode& node) {
  // Marks the node and all its descendants disabled.
  node.states.enabled = false;
  for (AccessibleNode& child : node.children) Disable(child);
}
}  // namespace

// The notification node's id: the window's text it shows, which no control shares.
std::uintptr_t WindowCore::AnnouncementId() const {
  return reinterpret_cast<std::uintptr_t>(&window_.announcement_);
}

void WindowCore::AnnouncementChanged() {
  Announce(AccessibleChange::kAnnouncement, AnnouncementId());
}

AccessibleNode WindowCore::OnAccessibleTree() {
  EnsureLayout();
  AccessibleNode tree =
      BuildAccessibleTree(*layout_->root, window_.owner_ ? AccessibleRole::kDialog : AccessibleRole::kFrame);
  tree.name = window_.accessibleName_;
  tree.description = window_.accessibleDescription_;
  tree.states.modal = window_.modal_;
  const Point size = DeviceSize();
  // Only the children are scaled and disabled; the root's bounds are set afterwards to the full
  // device size.
  for (AccessibleNode& child : tree.children) {
    ScaleBounds(child, scale_);
    if (!sensitive_) Disable(child);
  }
  tree.bounds = Rect{0, 0, size.x, size.y};
  if (!window_.announcement_.empty()) {
    // The notification node is appended last and only while the announcement is not empty.
    AccessibleNode& notification = tree.children.emplace_back();
    notification.id = AnnouncementId();
    notification.role = AccessibleRole::kNotification;
    notification.name = window_.announcement_;
  }
  return tree;
}

bool WindowCore::OnAccessibleAction(std::uintptr_t id) {
  EnsureLayout();
  CControlUI* control = FindAccessibleControl(*layout_->root, id);
  // Hidden or disabled controls refuse the action, as does an id that matches no control.
  return control && control->IsShown() && control->IsEnabled() && control->DoAction();
}

void WindowCore::OnCloseRequest() {
  // Routed as a window message so that HandleCustomMessage can intercept it before the default
  // close.
  window_.DispatchMessage(kMsgSysCommand, kScClose, 0);
}

void WindowCore::OnScaleChanged() {
  window_.Rescale();
}

void WindowCore::OnFocusChanged(bool focused) {
  // Losing focus drops any press or hover, so no control stays pressed.
  if (!focused) ResetPointer();
}

void WindowCore::OnTimer(unsigned id) {
  // Ids below the base belong to the window itself and are dispatched as kMsgTimer with the id as
  // wParam.
  if (id < kControlTimerBase) {
    window_.DispatchMessage(kMsgTimer, id, 0);
    return;
  }
  // Linear search by id; an id that no control holds any more is ignored.
  for (const auto& [control, timer] : controlTimers_) {
    if (timer == id) {
      control->OnTimer();
      return;
    }
  }
}

void WindowCore::Invalidate(const Rect& area) {
  if (!native_ || area.Empty()) return;
  // One device pixel more on each side covers rounding at fractional scales.
  const int x0 = static_cast<int>(std::floor(area.x * scale_ / 100.0)) - 1;
  const int y0 = static_cast<int>(std::floor(area.y * scale_ / 100.0)) - 1;
  const int x1 = static_cast<int>(std::ceil(area.Right() * scale_ / 100.0)) + 1;
  const int y1 = static_cast<int>(std::ceil(area.Bottom() * scale_ / 100.0)) + 1;
  native_->Invalidate(Rect{x0, y0, x1 - x0, y1 - y0});
}

// Laid out when something is read back (a position, a scroll bar) or painted, not at every request: a
// request per child added would lay out a list of n entries n times.
void WindowCore::RequestLayout() {
  layoutDirty_ = true;
  // A new layout can change which controls are shown, so focus and accessibility are settled again
  // too.
  settleDue_ = true;
  if (native_) {
    const Point size = DeviceSize();
    // The whole window is invalidated, since any control may move.
    native_->Invalidate(Rect{0, 0, size.x, size.y});
  }
}

void WindowCore::EnsureLayout() {
  // Arrange or Settle may read positions back, which calls here again; the flag makes that nested
  // call return at once instead of recursing.
  if (arranging_) return;
  arranging_ = true;
  // Arranging can change a scroll range, which asks for one more pass; two always settle it.
  for (int pass = 0; pass < 3 && layoutDirty_; ++pass) {
    layoutDirty_ = false;
    layout_->root->Arrange(Rect{0, 0, layout_->size.x, layout_->size.y});
  }
  // Settle runs while arranging_ is still set, so what it reads does not start another layout.
  if (settleDue_) Settle();
  arranging_ = false;
}

void WindowCore::StartControlTimer(CControlUI* control, unsigned periodMs) {
  if (!native_) return;
  auto found = controlTimers_.find(control);
  // Each control keeps one id across restarts, and ids grow from the base without reuse, so a
  // window's own ids never collide with them.
  if (found == controlTimers_.end()) found = controlTimers_.emplace(control, nextControlTimer_++).first;
  // Setting the timer again for the same id restarts it with the new period.
  native_->SetTimer(found->second, periodMs);
}

void WindowCore::StopControlTimer(CControlUI* control) {
  const auto found = controlTimers_.find(control);
  if (found == controlTimers_.end()) return;
  // The record is erased even without a native window.
  if (native_) native_->KillTimer(found->second);
  controlTimers_.erase(found);
}

void WindowCore::SendNotify(const std::string& type, CControlUI* sender) {
  TNotifyUI msg{type, sender};
  // The window handles the notification synchronously; it may destroy the window object, which is
  // why callers check alive_.
  window_.Notify(msg);
}

void WindowCore::SetFocus(CControlUI* control) {
  // A control given the focus ends the wait for what appears next.
  focusParked_ = false;
  // Giving the focus again to the control that has it still ends a park.
  if (control == focused_) return;
  if (focused_) focused_->OnFocus(false);
  focused_ = control;
  if (focused_) focused_->OnFocus(true);
  // The control's address is the accessible id, and 0 means no focus.
  Announce(AccessibleChange::kFocus, reinterpret_cast<std::uintptr_t>(focused_));
}

void WindowCore::OpenOverlay(Overlay* overlay) {
  // Only a different overlay is dismissed; reopening the same one just resets the press state.
  if (overlay_ && overlay_ != overlay) overlay_->Dismiss();
  overlay_ = overlay;
  overlayPressed_ = false;
}

void WindowCore::CloseOverlay(Overlay* overlay) {
  // A stale overlay closing after another has opened leaves the current one in place.
  if (overlay_ != overlay) return;
  overlay_ = nullptr;
  overlayPressed_ = false;
}

void WindowCore::ControlGone(CControlUI* control) {
  // Every raw pointer to the control is cleared so that no later event reaches it.
  if (hot_ == control) hot_ = nullptr;
  if (pushed_ == control) pushed_ = nullptr;
  if (focused_ == control) {
    focused_ = nullptr;
    focusLost_ = true;
    // Losing the focus schedules a settle, which gives the focus to a new control or parks it.
    settleDue_ = true;
  }
  focusable_.erase(control);
  // Its timer is killed as well, so no later OnTimer calls into it.
  StopControlTimer(control);
}

void WindowCore::ControlChanged(const CControlUI* control, AccessibleChange change) {
  // A disabled control gives the focus away.
  if (change == AccessibleChange::kState) settleDue_ = true;
  Announce(change, reinterpret_cast<std::uintptr_t>(control));
}

}  // namespace ui
