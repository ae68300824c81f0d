/*
 * A display-less host for tests. Posted tasks queue in a mutex-guarded deque, and timers (periodic
 * window timers and one-shot At actions) share one vector keyed by a virtual due time and a
 * sequence number. Run, RunNested, Advance and PumpUntil all drain tasks through RunTasks; the
 * loops also fire the earliest due timer, jumping the virtual clock to it, and block on the
 * condition variable only when nothing is due. Each HeadlessWindow registers with the host when
 * built and removes itself and its timers when destroyed, so later firing and SetDpi skip it.
 * Input calls scale logical points to device pixels and call the window's events directly.
 */
#include "ui/headless/HeadlessHost.h"

#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "ui/WindowImplBase.h"
#include "ui/controls/ControlUI.h"

namespace ui {
namespace {

// Device pixel of a logical coordinate that maps back to the same logical one.
int ToDevicePoint(int logical, int scale) {
  // The product is an int and the division is rounded up, e.g. scale 150, logical 21: 3150 / 100 =
  // 31.5, giving 32; at scale 100 the value is unchanged.
  return static_cast<int>(std::ceil(logical * scale / 100.0));
}

// The surface is the frame's size, clamped to at least 1×1 so an empty frame still yields a
// surface; the shared_ptr's deleter destroys it, so callers free nothing.
std::shared_ptr<cairo_surface_t> PaintWindow(HeadlessWindow& native, int deviceScale) {
  const Rect frame = native.Frame();
  std::shared_ptr<cairo_surface_t> surface(
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(frame.width, 1), std::max(frame.height, 1)),
      cairo_surface_destroy);
  // With factor 2, one context unit covers two surface pixels, and the 1/2 scale below brings one
  // unit back to one pixel.
  cairo_surface_set_device_scale(surface.get(), deviceScale, deviceScale);
  cairo_t* cr = cairo_create(surface.get());
  // The toolkit paints in device pixels: back from the surface's units, as the GTK host does.
  cairo_scale(cr, 1.0 / deviceScale, 1.0 / deviceScale);
  native.Events().OnPaint(cr);
  cairo_destroy(cr);
  // Flushed because Render reads the pixel data directly after this returns.
  cairo_surface_flush(surface.get());
  return surface;
}

}  // namespace

HeadlessHost::HeadlessHost() = default;
HeadlessHost::~HeadlessHost() = default;

std::unique_ptr<HostWindow> HeadlessHost::CreateWindow(const HostWindowParams& params,
                                                       HostWindowEvents& events) {
  return std::make_unique<HeadlessWindow>(*this, params, events);
}

// Clearing the quit state lets a host run again after an earlier Quit; -1 means the loop stopped
// at one of its bounds without a Quit.
int HeadlessHost::Run() {
  quitting_ = false;
  quitCode_.reset();
  Loop([] { return false; });
  return quitCode_.value_or(-1);
}

// Only flags are set; every running loop, nested ones included, sees the flag at its next check
// and returns, and nested loops keep returning at once until the next Run resets it.
void HeadlessHost::Quit(int code) {
  quitting_ = true;
  quitCode_ = code;
}

// Loop's result is dropped, so a nested loop cut off by a bound returns to its caller the same way
// as one whose done holds.
void HeadlessHost::RunNested(const std::function<bool()>& done) {
  Loop(done);
}

void HeadlessHost::Post(std::function<void()> task) {
  // Notified under the lock: once the task has run, the host may be destroyed, and a poster still inside
  // the notification would touch it.
  std::lock_guard lock(mutex_);
  tasks_.push_back(std::move(task));
  posted_.notify_all();
}

// Only the latest box is kept; nothing exits and loops go on, so tests read LastErrorBox.
void HeadlessHost::ErrorBoxAndExit(const std::string& caption, const std::string& text, int exitCode) {
  errorBox_ = ErrorBox{caption, text, exitCode};
}

// Each task is popped under the lock but run outside it, so a task may Post more; those run within
// the same call. Returns whether any task ran.
bool HeadlessHost::RunTasks() {
  bool ran = false;
  while (true) {
    std::function<void()> task;
    {
      std::lock_guard lock(mutex_);
      if (tasks_.empty()) return ran;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    task();
    ran = true;
  }
}

bool HeadlessHost::FireNextTimer(std::uint64_t limit) {
  // Earliest due first; ties go to the lower sequence number, so timers due at the same instant
  // fire in the order they were set or last rescheduled.
  const auto next = std::min_element(timers_.begin(), timers_.end(), [](const Timer& a, const Timer& b) {
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  if (next == timers_.end() || next->due > limit) return false;
  // The clock never moves back, even if an earlier-due timer was reached late.
  now_ = std::max(now_, next->due);
  if (next->action) {
    // The action is moved out and its entry erased before it runs, because the action may add or
    // erase timers and invalidate the iterator.
    std::function<void()> action = std::move(next->action);
    timers_.erase(next);
    action();
    return true;
  }
  // Window and id are copied and the timer rescheduled before OnTimer, since the handler may kill
  // or reset it or destroy the window, each of which erases entries. A zero period counts as 1, so
  // due 100 becomes 101 rather than firing forever at one instant.
  HeadlessWindow* window = next->window;
  const unsigned id = next->id;
  next->due += std::max(next->period, 1u);
  next->order = order_++;
  window->Events().OnTimer(id);
  return true;
}

bool HeadlessHost::Loop(const std::function<bool()>& done) {
  // The virtual limit is fixed on entry: with the default bound and now_ at 5000, no timer due
  // after 605000 fires in this loop.
  const std::uint64_t limit = now_ + virtualBound_;
  while (true) {
    RunTasks();
    if (quitting_ || done()) return true;
    if (FireNextTimer(limit)) continue;
    std::unique_lock lock(mutex_);
    // Reached only when no timer is due within the limit; returns false after idleBound_ ms of
    // real time with nothing posted.
    if (!posted_.wait_for(lock, std::chrono::milliseconds(idleBound_), [&] { return !tasks_.empty(); })) {
      return false;
    }
  }
}

void HeadlessHost::Advance(unsigned ms) {
  // Example: now 0, a 100 ms timer due at 100, Advance(250): it fires at 100 and 200, stops at 300
  // > 250, and now_ ends at 250.
  const std::uint64_t target = now_ + ms;
  RunTasks();
  while (FireNextTimer(target)) RunTasks();
  now_ = target;
  RunTasks();
}

bool HeadlessHost::PumpUntil(const std::function<bool()>& predicate, unsigned realTimeBoundMs) {
  // The deadline is real time and fixed on entry; no timers fire here.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(realTimeBoundMs);
  while (true) {
    RunTasks();
    if (predicate()) return true;
    std::unique_lock lock(mutex_);
    if (!posted_.wait_until(lock, deadline, [&] { return !tasks_.empty(); })) {
      // Unlocked first because RunTasks takes the same non-recursive mutex; the last run catches
      // tasks posted just before the timeout.
      lock.unlock();
      RunTasks();
      return predicate();
    }
  }
}

std::size_t HeadlessHost::WaitingTasks() {
  std::lock_guard lock(mutex_);
  return tasks_.size();
}

void HeadlessHost::At(unsigned delayMs, std::function<void()> action) {
  // A null window with an action marks a one-shot; window calls never match it because they test
  // for an empty action.
  timers_.push_back(Timer{nullptr, 0, 0, now_ + delayMs, order_++, std::move(action)});
}

void HeadlessHost::SetLoopBounds(std::uint64_t virtualMs, unsigned idleRealMs) {
  virtualBound_ = virtualMs;
  idleBound_ = idleRealMs;
}

void HeadlessHost::SetWindowTimer(HeadlessWindow* window, unsigned id, unsigned period) {
  // Removing any timer with this id first makes setting it again restart the period from now
  // instead of adding a second timer.
  KillWindowTimer(window, id);
  timers_.push_back(Timer{window, id, period, now_ + std::max(period, 1u), order_++, nullptr});
}

void HeadlessHost::KillWindowTimer(HeadlessWindow* window, unsigned id) {
  std::erase_if(timers_, [&](const Timer& t) { return !t.action && t.window == window && t.id == id; });
}

void HeadlessHost::Forget(HeadlessWindow* window) {
  // Called from the window's destructor; one-shot At actions are kept.
  std::erase_if(timers_, [&](const Timer& t) { return !t.action && t.window == window; });
  std::erase(windows_, window);
}

HeadlessWindow* HeadlessHost::NativeOf(const WindowImplBase& window) const {
  // Null when the window has no host window or it is not a headless one.
  return dynamic_cast<HeadlessWindow*>(window.GetHostWindow());
}

bool HeadlessHost::MoveMouse(const WindowImplBase& window, int x, int y) {
  HeadlessWindow* native = NativeOf(window);
  if (!native) return false;
  // Scale is a percentage: at 150, point (10, 21) reaches the window as (15, 32).
  const int scale = window.GetDPIObj().scale;
  native->Events().OnMouseMove(ToDevicePoint(x, scale), ToDevicePoint(y, scale));
  return true;
}

bool HeadlessHost::Press(const WindowImplBase& window, int x, int y) {
  HeadlessWindow* native = NativeOf(window);
  // An insensitive window still reports true: the press is dropped as a disabled window would drop
  // it, and false means only that no native window exists.
  if (!native || !native->IsSensitive()) return native != nullptr;
  const int scale = window.GetDPIObj().scale;
  native->Events().OnMouseDown(ToDevicePoint(x, scale), ToDevicePoint(y, scale));
  return true;
}

bool HeadlessHost::Release(const WindowImplBase& window, int x, int y) {
  HeadlessWindow* native = NativeOf(window);
  if (!native || !native->IsSensitive()) return native != nullptr;
  const int scale = window.GetDPIObj().scale;
  native->Events().OnMouseUp(ToDevicePoint(x, scale), ToDevicePoint(y, scale));
  return true;
}

bool HeadlessHost::Wheel(const WindowImplBase& window, int x, int y, int delta) {
  HeadlessWindow* native = NativeOf(window);
  if (!native) return false;
  const int scale = window.GetDPIObj().scale;
  native->Events().OnWheel(ToDevicePoint(x, scale), ToDevicePoint(y, scale), delta);
  return true;
}

bool HeadlessHost::LeaveWindow(const WindowImplBase& window) {
  HeadlessWindow* native = NativeOf(window);
  if (!native) return false;
  native->Events().OnMouseLeave();
  return true;
}

bool HeadlessHost::Key(const WindowImplBase& window, unsigned keysym, bool* consumed, unsigned modifiers) {
  HeadlessWindow* native = NativeOf(window);
  if (!native) return false;
  const bool used = native->Events().OnKey(keysym, modifiers);
  if (consumed) *consumed = used;
  return true;
}

bool HeadlessHost::Click(const WindowImplBase& window, const std::string& name) {
  const CControlUI* control = window.FindControl(name);
  if (!control || !control->IsShown() || !NativeOf(window)) return false;
  const Rect r = control->GetPos();
  // Integer centre of the logical rect: {10, 20, 101, 31} gives (60, 35).
  const int x = r.x + r.width / 2;
  const int y = r.y + r.height / 2;
  MoveMouse(window, x, y);
  Press(window, x, y);
  // The press may have destroyed the window.
  if (NativeOf(window)) Release(window, x, y);
  // True once dispatched, even if the press was dropped or destroyed the window.
  return true;
}

bool HeadlessHost::RequestClose(const WindowImplBase& window) {
  HeadlessWindow* native = NativeOf(window);
  if (!native) return false;
  native->Events().OnCloseRequest();
  return true;
}

std::optional<Pixels> HeadlessHost::Render(const WindowImplBase& window) {
  HeadlessWindow* native = NativeOf(window);
  if (!native) return std::nullopt;
  const auto surface = PaintWindow(*native, deviceScale_);
  Pixels pixels;
  pixels.width = cairo_image_surface_get_width(surface.get());
  pixels.height = cairo_image_surface_get_height(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  const unsigned char* data = cairo_image_surface_get_data(surface.get());
  // Rows are copied one by one because cairo's stride may exceed width × 4; e.g. width 3 copies 12
  // bytes per row into a packed buffer.
  pixels.argb.resize(static_cast<std::size_t>(pixels.width) * pixels.height);
  for (int y = 0; y < pixels.height; ++y) {
    std::memcpy(&pixels.argb[static_cast<std::size_t>(y) * pixels.width],
                data + static_cast<std::ptrdiff_t>(y) * stride, static_cast<std::size_t>(pixels.width) * 4);
  }
  return pixels;
}

bool HeadlessHost::SaveWindowPng(const WindowImplBase& window, const std::string& path) {
  HeadlessWindow* native = NativeOf(window);
  if (!native) return false;
  // The temporary surface lives to the end of the full expression, so get() stays valid while
  // cairo writes.
  return cairo_surface_write_to_png(PaintWindow(*native, deviceScale_).get(), path.c_str()) ==
         CAIRO_STATUS_SUCCESS;
}

void HeadlessHost::SetDpi(int dpi) {
  dpi_ = dpi;
  // A copy is walked because OnScaleChanged may create or destroy windows; each entry is checked
  // against the live list so a window destroyed by an earlier handler is skipped, while windows
  // created meanwhile read the new value through MonitorDpi.
  const std::vector<HeadlessWindow*> windows = windows_;
  for (HeadlessWindow* window : windows) {
    if (std::find(windows_.begin(), windows_.end(), window) != windows_.end())
      window->Events().OnScaleChanged();
  }
}

HeadlessWindow::HeadlessWindow(HeadlessHost& host, const HostWindowParams& params, HostWindowEvents& events)
    : host_(host), params_(params), events_(events), frame_{0, 0, params.width, params.height} {
  host_.windows_.push_back(this);
}

HeadlessWindow::~HeadlessWindow() {
  host_.Forget(this);
}

void HeadlessWindow::Resize(int width, int height) {
  frame_.width = width;
  frame_.height = height;
}

void HeadlessWindow::Move(int x, int y) {
  frame_.x = x;
  frame_.y = y;
}

void HeadlessWindow::Present(const std::string& activationToken) {
  visible_ = true;
  presented_ = true;
  activationToken_ = activationToken;
}

std::optional<std::string> HeadlessWindow::ChooseFolder(const std::string& title) {
  host_.chooserTitles_.push_back(title);
  // Every call gets the same canned answer until AnswerFolderChooser changes it.
  return host_.chooserAnswer_;
}

void HeadlessWindow::Invalidate(const Rect&) {
  // The area is ignored and nothing repaints; Render paints on demand.
  ++invalidations_;
}

void HeadlessWindow::BeginMoveDrag(int, int) {
  ++moveDrags_;
}

void HeadlessWindow::SetTimer(unsigned id, unsigned periodMs) {
  host_.SetWindowTimer(this, id, periodMs);
}

void HeadlessWindow::KillTimer(unsigned id) {
  host_.KillWindowTimer(this, id);
}

int HeadlessWindow::MonitorDpi() const {
  return host_.dpi_;
}

Rect HeadlessWindow::WorkArea() const {
  return host_.workArea_;
}

void HeadlessWindow::AccessibleChanged(AccessibleChange change, std::uintptr_t id) {
  accessibleChanges_.push_back({change, id});
  if (change != AccessibleChange::kAnnouncement) return;
  // Only top-level children of the accessible tree are searched by id; no match records nothing,
  // and each matching node adds its name.
  for (const AccessibleNode& node : events_.OnAccessibleTree().children) {
    if (node.id == id) announcements_.push_back(node.name);
  }
}

bool HeadlessWindow::HasTimer(unsigned id) const {
  return std::any_of(host_.timers_.begin(), host_.timers_.end(), [&](const HeadlessHost::Timer& t) {
    // Only this window's periodic timers count; At actions are excluded.
    return !t.action && t.window == this && t.id == id;
  });
}

}  // namespace ui
