/*
 * Drives the wizard under test through its pages by locating controls in the skin's layouts,
 * clicking them with xdotool, and deciding what is on screen by comparing window areas with the
 * skin's images. Start must come first: it spawns the wizard, records how many service requests
 * came before, and takes the main window and its scale, which every later step uses. Each step
 * returns false on failure, and Fail keeps only the first reason in failure_, so chains of && stop
 * at the first failing step and report it.
 */
#include "DemoWizard.h"

#include <algorithm>
#include <fstream>

#include "Polling.h"
#include "Screen.h"

namespace demodriver {
namespace {

using std::chrono::seconds;

constexpr const char* kPaymentBackground = "MainWindow\\Payment\\bkimage\\a.png";

// The pointer rests outside every control, so no hot image hides a normal one in later checks.
bool ParkPointer() {
  return RunTool({"xdotool", "mousemove", "1", "1"}).has_value();
}

}  // namespace

DemoWizard::DemoWizard(const SkinLayouts& layouts, const ServiceRequests& requests,
                       std::filesystem::path workDir, std::filesystem::path shotDir)
    : layouts_(layouts), requests_(requests), workDir_(std::move(workDir)), shotDir_(std::move(shotDir)) {}

// Always false, so a check can end with || Fail(...) and still yield its own result.
bool DemoWizard::Fail(const std::string& what) {
  if (failure_.empty()) failure_ = what;
  return false;
}

bool DemoWizard::Wait(const std::string& what, seconds bound, const std::function<bool()>& condition) {
  // The message names the bound, so a wait for "payment page" of 60 s fails with "no payment page
  // after 60 s".
  return WaitUntil(condition, bound) || Fail("no " + what + " after " + std::to_string(bound.count()) + " s");
}

bool DemoWizard::Start(const WizardLaunch& launch) {
  // Requests are counted from this index on, so requests made before this run are not counted.
  firstRequest_ = requests_.All().size();
  process_ = std::make_unique<ChildProcess>(launch.argv, launch.env, launch.log.string());
  if (!process_->Started()) return Fail("the wizard did not start");
  const auto main = WaitForWindow(kMainWindow, seconds(60));
  if (!main) return false;
  main_ = *main;
  return ParkPointer();
}

bool DemoWizard::RequireScale(int scale) {
  return main_.scale == scale || Fail("the wizard came up at " + std::to_string(main_.scale) +
                                      " % instead of " + std::to_string(scale) + " %");
}

int DemoWizard::RequestsSinceStart(const std::string& path) const {
  return requests_.Count(path, firstRequest_);
}

bool DemoWizard::WaitForRequests(const std::string& path, int count, seconds bound) {
  return Wait(std::to_string(count) + " × " + path + " request of this run", bound,
              [&] { return RequestsSinceStart(path) >= count; });
}

std::optional<ShownWindow> DemoWizard::WaitForWindow(const WindowKind& kind, seconds bound) {
  const auto size = layouts_.WindowSize(kind.layout);
  // The layout width divides the window width below, so a missing or non-positive width ends the
  // search first.
  if (!size || size->x <= 0) {
    Fail(std::string("no layout ") + kind.layout + " in the skin");
    return std::nullopt;
  }
  std::optional<ShownWindow> found;
  Wait(std::string("window of class ") + kind.windowClass, bound, [&] {
    const auto windows = ViewableWindowsOfClass(kind.windowClass);
    if (!windows.empty())
      found = ShownWindow{windows.front(), kind.layout, windows.front().width * 100 / size->x};
    return found.has_value();
  });
  return found;
}

std::optional<LocatedControl> DemoWizard::Control(const ShownWindow& window, const std::string& name) {
  auto control = layouts_.Named(window.layout, name, window.scale);
  if (!control) Fail("no control " + name + " in " + window.layout);
  return control;
}

bool DemoWizard::Click(const ShownWindow& window, const LocatedControl& control) {
  const ui::Point centre = control.Centre();
  const bool clicked = RunTool({"xdotool", "mousemove", "--window", std::to_string(window.x.id),
                                std::to_string(centre.x), std::to_string(centre.y), "click", "1"})
                           .has_value();
  // ParkPointer is called first and runs even when the click failed, so the pointer never stays
  // over a control.
  return (ParkPointer() && clicked) || Fail("xdotool could not click in " + window.layout);
}

bool DemoWizard::ClickNamed(const ShownWindow& window, const std::string& name) {
  const auto control = Control(window, name);
  return control && Click(window, *control);
}

std::filesystem::path DemoWizard::SkinImageFile(const std::string& entry) {
  std::string name = entry;
  // Slashes become underscores so every skin entry maps to one file directly in workDir_, e.g.
  // a/b.png to a_b.png; an existing file is reused rather than written again.
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  const std::filesystem::path file = workDir_ / name;
  if (!std::filesystem::exists(file)) {
    const auto bytes = layouts_.SkinEntry(entry);
    // If the skin has no such entry, nothing is written and the returned path does not exist.
    if (bytes) std::ofstream(file, std::ios::binary) << *bytes;
  }
  return file;
}

bool DemoWizard::Shows(const ShownWindow& window, const LocatedControl& control) {
  // A control without an idle image never counts as shown.
  return !control.idleImage.empty() && WindowShowsImage(window.x.id, {control.rect.x, control.rect.y},
                                                        SkinImageFile(control.idleImage), workDir_);
}

bool DemoWizard::WaitShown(const ShownWindow& window, const std::string& name, const std::string& what,
                           seconds bound) {
  const auto control = Control(window, name);
  return control && Wait(what, bound, [&] { return Shows(window, *control); });
}

bool DemoWizard::Ended() {
  return !process_->Running();
}

bool DemoWizard::Shot(const std::string& name) {
  const std::string file = name + ".png";
  if (!SaveWindowShot(main_.x.id, shotDir_ / file)) return Fail("no screenshot " + file);
  shots_.push_back(file);
  return true;
}

bool DemoWizard::ShotWithDialog(const std::string& name) {
  const std::string file = name + ".png";
  const XWindow& main = main_.x;
  // The screen area under the main window is captured rather than the window itself, so a dialog
  // on top of it appears in the shot.
  if (!SaveScreenArea(ui::Rect{main.x, main.y, main.width, main.height}, shotDir_ / file))
    return Fail("no screenshot " + file);
  shots_.push_back(file);
  return true;
}

bool DemoWizard::WaitForCatalogue() {
  // The catalogue counts as shown once the start button's idle image appears.
  return WaitForRequests("/v1/all", 1, seconds(60)) &&
         WaitShown(main_, "ButtonInit", "catalogue on page 1", seconds(60));
}

bool DemoWizard::OpenVersionList(int versions) {
  const auto box = layouts_.DropBox(main_.layout, "ComboVersionList", versions, main_.scale);
  if (!box) return Fail("no drop box of " + std::to_string(versions) + " rows in " + main_.layout);
  const std::filesystem::path closed = workDir_ / "closed-box.png";
  // The closed box is captured before the click so the opened box can be recognised as any change
  // in that area.
  return (CaptureArea(main_.x.id, *box, closed) || Fail("no capture of the closed drop box")) &&
         ClickNamed(main_, "ComboVersionList") && Wait("open drop box", seconds(30), [&] {
           return AreaDiffersFrom(main_.x.id, *box, closed, workDir_);
         });
}

bool DemoWizard::PickVersion(int row, int versions) {
  const auto place = layouts_.DropBoxRow(main_.layout, "ComboVersionList", versions, row, main_.scale);
  if (!place) return Fail("no row " + std::to_string(row) + " in a drop box of " + std::to_string(versions));
  // The start button showing again is taken as the sign the box has closed.
  return Click(main_, *place) && WaitShown(main_, "ButtonInit", "closed drop box", seconds(30));
}

bool DemoWizard::StartVersion(int count) {
  const auto start = Control(main_, "ButtonInit");
  // count is a running total since Start, not a number of new requests; the initialisation page
  // counts as reached once the start button's image is gone.
  return start && Click(main_, *start) && WaitForRequests("/v1/cv", count, seconds(30)) &&
         Wait("initialisation page", seconds(30), [&] { return !Shows(main_, *start); });
}

bool DemoWizard::WaitForPaymentPage() {
  const auto background = layouts_.ShowingBackground(main_.layout, kPaymentBackground, main_.scale);
  if (!background) return Fail(std::string("no control showing ") + kPaymentBackground);
  return Wait("payment page", seconds(60), [&] { return Shows(main_, *background); });
}

std::optional<std::string> DemoWizard::PaymentQrText() {
  const auto code = Control(main_, "PayQrcode");
  if (!code) return std::nullopt;
  auto text = DecodeQrCode(main_.x.id, code->rect, workDir_);
  if (!text) Fail("the payment page's QR code does not decode");
  return text;
}

bool DemoWizard::WaitForDownloadPage() {
  return WaitShown(main_, "ButtonDownload", "download page", seconds(90));
}

bool DemoWizard::ShowServiceDialog(const std::string& shot) {
  const auto inLayout = Control(main_, "ButtonService");
  const auto besideList = layouts_.ServiceButtonBesideHotList(main_.layout, main_.scale);
  if (!inLayout || !besideList) return Fail("no service button or hot list in " + main_.layout);
  std::optional<LocatedControl> button;
  const bool shown = Wait("service button", seconds(30), [&] {
    // Both candidate places are checked each time; if both show, the one from the layout wins
    // since it is checked last.
    for (const LocatedControl& place : {*besideList, *inLayout}) {
      if (Shows(main_, place)) button = place;
    }
    return button.has_value();
  });
  if (!shown || !Click(main_, *button)) return false;
  const auto dialog = WaitForWindow(kServiceDialog, seconds(30));
  // The dialog is closed with its OK button after an optional screenshot, and counts as closed
  // once no viewable window of its class remains.
  return dialog && WaitShown(*dialog, "ButtonOK", "service dialog buttons", seconds(30)) &&
         (shot.empty() || ShotWithDialog(shot)) && ClickNamed(*dialog, "ButtonOK") &&
         Wait("closed service dialog", seconds(30),
              [] { return ViewableWindowsOfClass(kServiceDialog.windowClass).empty(); });
}

bool DemoWizard::ConfirmClose(const std::string& prefix) {
  if (!ClickNamed(main_, "ButtonClose")) return false;
  const auto dialog = WaitForWindow(kCloseDialog, seconds(30));
  return dialog && WaitShown(*dialog, "ButtonOK", "close dialog buttons", seconds(30)) &&
         (prefix.empty() || ShotWithDialog(prefix + "-close-dialog")) && ClickNamed(*dialog, "ButtonOK");
}

bool DemoWizard::WaitForEnd() {
  const auto code = process_->WaitForExit(seconds(60));
  if (!code) return Fail("the wizard did not end");
  if (*code != 0) return Fail("the wizard ended with exit code " + std::to_string(*code));
  const auto requests = requests_.All();
  // The run report is required to be the last request the service received.
  return (!requests.empty() && requests.back().path == "/v1/rp") ||
         Fail("the run report was not the last request");
}

bool DemoWizard::CloseThroughDialogs(const std::string& prefix) {
  // After confirming, the wizard either ends at once or offers a coupon; the offer is declined
  // with its close button, and either path must end in WaitForEnd.
  if (!ConfirmClose(prefix) || !Wait("end of the wizard or coupon offer", seconds(60), [&] {
        return Ended() || !ViewableWindowsOfClass(kCouponDialog.windowClass).empty();
      }))
    return false;
  if (!Ended()) {
    const auto coupon = WaitForWindow(kCouponDialog, seconds(30));
    if (!coupon || !WaitShown(*coupon, "ButtonOK", "coupon dialog buttons", seconds(30)) ||
        !(prefix.empty() || ShotWithDialog(prefix + "-coupon-dialog")) || !ClickNamed(*coupon, "ButtonClose"))
      return false;
  }
  return WaitForEnd();
}

bool DemoWizard::AcceptCouponOnClose(int count) {
  if (!ConfirmClose("")) return false;
  const auto coupon = WaitForWindow(kCouponDialog, seconds(30));
  // Accepting the coupon is confirmed by the total of /v1/cv requests since Start reaching count.
  return coupon && WaitShown(*coupon, "ButtonOK", "coupon dialog buttons", seconds(30)) &&
         ClickNamed(*coupon, "ButtonOK") && WaitForRequests("/v1/cv", count, seconds(30));
}

bool DemoWizard::Download(const std::string& duringShot, const std::string& pageButton) {
  const auto bar = Control(main_, "DownloadProgress");
  if (!bar) return false;
  const std::filesystem::path empty = workDir_ / "empty-bar.png";
  // The empty bar is captured before the download starts; progress is then any change in that
  // area.
  if (!CaptureArea(main_.x.id, bar->rect, empty)) return Fail("no capture of the empty progress bar");
  if (!ClickNamed(main_, "ButtonDownload")) return false;
  // Progress is only awaited when a shot of it is wanted; otherwise the next wait is for the
  // install page alone.
  if (!duringShot.empty() && (!Wait("download progress", seconds(60), [&] {
        return AreaDiffersFrom(main_.x.id, bar->rect, empty, workDir_);
      }) || !Shot(duringShot)))
    return false;
  return WaitShown(main_, pageButton, "install page with " + pageButton, seconds(120));
}

bool DemoWizard::ExtractUntilOpened(const FolderRecorder& recorder, const std::filesystem::path& gameFolder) {
  return ClickNamed(main_, "ButtonUnArchive") && Wait("game folder opened", seconds(120), [&] {
           const auto opened = recorder.Opened();
           // The recorder's opened paths must contain the game folder's path string exactly; a
           // differently spelled path does not match.
           return std::find(opened.begin(), opened.end(), gameFolder.string()) != opened.end();
         });
}

bool DemoWizard::FocusLastControl(const std::string& name) {
  const auto control = Control(main_, name);
  if (!control) return false;
  if (!RunTool({"xdotool", "windowfocus", "--sync", std::to_string(main_.x.id), "key", "Tab"}))
    return Fail("xdotool could not press Tab");
  // Focus is taken as moved onto the control once its idle image no longer matches, as the focus
  // ring changes its look.
  return Wait("the focus ring round " + name, seconds(10), [&] { return !Shows(main_, *control); });
}

bool DemoWizard::StartInstaller() {
  return ClickNamed(main_, "ButtonInstall");
}

}  // namespace demodriver
