/*
 * Wraps a top-level window: Create loads the layout, picks a scale, builds a WindowCore with its
 * native window and opens a WindowChannel for messages from other threads. Messages go through
 * DispatchMessage, where HandleCustomMessage sees each one first; the default handling turns a
 * system close into a posted Close and kMsgClose into DestroyWindow. ShowModal and Close share
 * closeResult_, and tasks posted to the host carry a weak copy of alive_ so that they do nothing
 * once the object is destroyed. DestroyWindow removes only the native window; the control tree
 * lives until the object goes.
 */
#include "ui/WindowImplBase.h"

#include <algorithm>

#include "ui/ControlWalk.h"
#include "ui/DpiScale.h"
#include "ui/Host.h"
#include "ui/ImageStore.h"
#include "ui/LayoutBuilder.h"
#include "ui/WindowChannel.h"
#include "ui/WindowCore.h"
#include "ui/WindowMessages.h"

namespace ui {
namespace {

// Caption and leading text of the error box shown when the layout file fails to load; the file
// name is appended to the text.
constexpr const char* kErrorCaption = "Duilib";
constexpr const char* kErrorText = "加载资源文件失败：";

CControlUI* FindIn(CControlUI* root, std::string_view name) {
  CControlUI* found = nullptr;
  if (root == nullptr) return found;
  // Continues into children until a name matches and stops at the first match in walk order; no
  // match or a null root gives null.
  WalkControls(*root, [&](CControlUI& control, int) {
    if (control.GetName() != name) return WalkStep::kInto;
    found = &control;
    return WalkStep::kStop;
  });
  return found;
}

}  // namespace

WindowImplBase::WindowImplBase() = default;

WindowImplBase::~WindowImplBase() {
  // Senders still blocked on the channel are released before the window goes, and alive_ is reset
  // so that tasks already posted find it expired.
  if (channel_) channel_->Close();
  alive_.reset();
  core_.reset();
}

std::intptr_t WindowImplBase::HandleCustomMessage(unsigned, std::uintptr_t, std::intptr_t, bool&) {
  // Leaves handled false, so every message takes the default path.
  return 0;
}

void WindowImplBase::Notify(TNotifyUI&) {}

bool WindowImplBase::Create(WindowImplBase* owner, const std::string& title) {
  Host* host = CurrentHost();
  // Fails without a host or when the window was already created.
  if (!host || core_) return false;
  const std::string file = GetSkinFile();
  LayoutResult built = LoadLayout(file);
  if (!built.layout) {
    // The host is asked to show the error and exit with code 1; false is returned if that call
    // comes back.
    host->ErrorBoxAndExit(kErrorCaption, kErrorText + file, 1);
    return false;
  }
  HostWindow* ownerNative = owner ? owner->GetHostWindow() : nullptr;
  const int dpi = ownerNative ? ownerNative->MonitorDpi() : host->PrimaryMonitorDpi();
  const Rect work = ownerNative ? ownerNative->WorkArea() : host->PrimaryWorkArea();
  // The scale follows the owner's monitor and work area when there is an owner, otherwise the
  // primary monitor's.
  const int scale = ChooseScale(dpi, built.layout->size, work);
  // The second field holds the previous scale, which Rescale keeps; at creation both are the same.
  dpi_ = DpiInfo{scale, scale};

  // The core exists before the native window because it receives the native window's events; core_
  // is kept only once the native window exists, so a failed creation leaves the object as it was.
  auto core = std::make_unique<WindowCore>(*this, std::move(built.layout), scale);
  const Point device = core->DeviceSize();
  HostWindowParams params{title, GetWindowClassName(), device.x, device.y, ownerNative};
  std::unique_ptr<HostWindow> native = host->CreateWindow(params, *core);
  if (!native) return false;
  core_ = std::move(core);
  owner_ = owner;
  accessibleName_ = title;
  core_->Attach(std::move(native));

  channel_ = WindowChannel::Create(
      [this](unsigned message, std::intptr_t payload) { DispatchMessage(message, 0, payload); },
      [host](std::function<void()> task) { host->Post(std::move(task)); });

  InitWindow();
  // The first paint comes once the window is shown: the images it will draw are decoded meanwhile.
  std::vector<std::string> shownImages;
  // Controls list the images they show, and the store decodes them at this scale ahead of the
  // first paint.
  core_->Root()->ListShownImages(shownImages);
  ImageStore::Instance().DecodeAhead(shownImages, scale);
  // Shown from the loop, after the caller has had the chance to centre it.
  showPending_ = true;
  host->Post([this, alive = std::weak_ptr<bool>(alive_)] {
    // Skipped if the window was shown or presented in the meantime, since both clear showPending_,
    // or if it was destroyed.
    if (!alive.expired() && showPending_ && IsWindow()) ShowWindow(true);
  });
  return true;
}

void WindowImplBase::CenterWindow() {
  HostWindow* native = GetHostWindow();
  if (!native) return;
  const Rect frame = native->Frame();
  const Rect work = native->WorkArea();
  HostWindow* ownerNative = owner_ ? owner_->GetHostWindow() : nullptr;
  // A minimised owner has no useful frame, so the work area is used instead.
  const Rect around = ownerNative && !ownerNative->IsMinimized() ? ownerNative->Frame() : work;
  int x = around.x + (around.width - frame.width) / 2;
  int y = around.y + (around.height - frame.height) / 2;
  if (!work.Empty()) {
    // Clamped into the work area: with work x 0 and right 1920, frame width 400 and around x 1800,
    // width 200, x = 1700, clamped to 1520.
    x = std::max(work.x, std::min(x, work.Right() - frame.width));
    y = std::max(work.y, std::min(y, work.Bottom() - frame.height));
  }
  native->Move(x, y);
}

std::uintptr_t WindowImplBase::ShowModal() {
  Host* host = CurrentHost();
  if (!host || !IsWindow()) return 0;
  closeResult_ = 0;
  HostWindow* ownerNative = owner_ ? owner_->GetHostWindow() : nullptr;
  if (ownerNative) {
    // The owner's core drops its pointer and reports its controls disabled, and its native window
    // stops taking input.
    owner_->GetCore()->SetSensitive(false);
    ownerNative->SetSensitive(false);
  }
  SetModal(true);
  ShowWindow(true);
  // Taken before the loop, since the owner may be destroyed while the dialog runs.
  const std::weak_ptr<bool> ownerAlive = owner_ ? std::weak_ptr<bool>(owner_->alive_) : std::weak_ptr<bool>();
  // The nested loop runs until this window's native window is gone.
  host->RunNested([this] { return !IsWindow(); });
  // A loop that gave up leaves the window open, no longer modal.
  SetModal(false);
  // The owner is restored only if it still exists and still has the same native window.
  if (ownerNative && !ownerAlive.expired() && owner_->GetHostWindow() == ownerNative) {
    ownerNative->SetSensitive(true);
    owner_->GetCore()->SetSensitive(true);
  }
  // Set by kMsgClose; it stays 0 when the loop ends without one.
  return closeResult_;
}

void WindowImplBase::Close(std::uintptr_t result) {
  Host* host = CurrentHost();
  if (!host || !IsWindow()) return;
  // Posted, so a handler that calls Close returns before the window is destroyed; the result
  // travels as wParam of kMsgClose.
  host->Post([this, result, alive = std::weak_ptr<bool>(alive_)] {
    if (!alive.expired() && IsWindow()) DispatchMessage(kMsgClose, result, 0);
  });
}

void WindowImplBase::ShowWindow(bool show) {
  showPending_ = false;
  if (HostWindow* native = GetHostWindow()) native->Show(show);
}

void WindowImplBase::Minimize() {
  if (HostWindow* native = GetHostWindow()) native->Minimize();
}

void WindowImplBase::Present(const std::string& activationToken) {
  showPending_ = false;
  if (HostWindow* native = GetHostWindow()) native->Present(activationToken);
}

std::optional<std::string> WindowImplBase::ChooseFolder(const std::string& title) {
  HostWindow* native = GetHostWindow();
  if (native == nullptr) return std::nullopt;
  return native->ChooseFolder(title);
}

void WindowImplBase::SetTimer(unsigned id, unsigned elapseMs) {
  if (HostWindow* native = GetHostWindow()) native->SetTimer(id, elapseMs);
}

void WindowImplBase::KillTimer(unsigned id) {
  if (HostWindow* native = GetHostWindow()) native->KillTimer(id);
}

void WindowImplBase::SetAccessibleName(const std::string& name, const std::string& description) {
  accessibleName_ = name;
  accessibleDescription_ = description;
  if (core_) core_->WindowChanged(AccessibleChange::kName);
}

void WindowImplBase::Announce(const std::string& text) {
  announcement_ = text;
  if (core_) core_->AnnouncementChanged();
}

void WindowImplBase::SetFocus(CControlUI* control) {
  if (core_) core_->SetFocus(control);
}

CControlUI* WindowImplBase::FindControl(std::string_view name) const {
  return core_ ? FindIn(core_->Root(), name) : nullptr;
}

bool WindowImplBase::IsWindow() const {
  return GetHostWindow() != nullptr;
}

HostWindow* WindowImplBase::GetHostWindow() const {
  return core_ ? core_->Native() : nullptr;
}

CControlUI* WindowImplBase::GetRoot() const {
  return core_ ? core_->Root() : nullptr;
}

std::intptr_t WindowImplBase::DispatchMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
  bool handled = false;
  // The custom handler sees every message first; handled stops the default handling.
  const std::intptr_t result = HandleCustomMessage(message, wParam, lParam, handled);
  if (handled) return result;
  if (message == kMsgSysCommand && wParam == kScClose) {
    // A system close goes through Close and so is posted, with result 0.
    Close(0);
  } else if (message == kMsgClose) {
    closeResult_ = wParam;
    DestroyWindow();
  }
  return result;
}

void WindowImplBase::SetModal(bool modal) {
  HostWindow* native = GetHostWindow();
  // No change without a native window or when the state is already the one asked for; the
  // accessible state changes only with a real change.
  if (!native || modal == modal_) return;
  modal_ = modal;
  native->SetModal(modal);
  core_->WindowChanged(AccessibleChange::kState);
}

void WindowImplBase::DestroyWindow() {
  if (!IsWindow()) return;
  // The channel closes first, so waiting senders get false instead of a handler on a destroyed
  // window.
  if (channel_) channel_->Close();
  core_->DestroyNative();
  bool handled = false;
  // The subclass hears of the destruction after the native window is gone, so IsWindow is already
  // false there.
  HandleCustomMessage(kMsgDestroy, 0, 0, handled);
}

void WindowImplBase::Rescale() {
  HostWindow* native = GetHostWindow();
  if (!native) return;
  const int dpi = native->MonitorDpi();
  const int scale = ChooseScale(dpi, core_->GetLayout().size, native->WorkArea());
  // A DPI change that picks the same scale changes nothing and sends no message.
  if (scale == dpi_.scale) return;
  dpi_ = DpiInfo{scale, dpi_.scale};
  core_->SetScale(scale);
  const Point device = core_->DeviceSize();
  native->Resize(device.x, device.y);
  // The DPI goes into both 16-bit halves of wParam: 144 gives 144 << 16 | 144.
  const auto dpiWord = static_cast<std::uintptr_t>(dpi & 0xffff);
  DispatchMessage(kMsgDpiChanged, dpiWord << 16 | dpiWord, 0);
}

void MessageLoop() {
  // Runs the host's loop; without a host it returns at once.
  if (Host* host = CurrentHost()) host->Run();
}

void PostQuitMessage(int code) {
  // Without a host the request is ignored.
  if (Host* host = CurrentHost()) host->Quit(code);
}

}  // namespace ui
