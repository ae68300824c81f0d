#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "FolderRecorder.h"
#include "ServiceRequests.h"
#include "SkinLayouts.h"
#include "WizardNames.h"
#include "XWindows.h"

namespace demodriver {

// The wizard's window classes and the layouts they are built from, as the wizard names them.
using WindowKind = wizardnames::WindowName;
using wizardnames::kCloseDialog;
using wizardnames::kCouponDialog;
using wizardnames::kMainWindow;
using wizardnames::kServiceDialog;

// A window of the wizard as the X server shows it, with the scale it was drawn at (its width over its
// layout's).
struct ShownWindow {
  XWindow x;
  std::string layout;
  int scale = 100;
};

// How to start one wizard: its command, extra environment, and where its output goes.
struct WizardLaunch {
  std::vector<std::string> argv;
  std::map<std::string, std::string> env;
  std::filesystem::path log;
};

// One run of the real wizard under X, driven through its controls by name: clicks with xdotool at a
// control's centre, waits that poll a condition with a bound, screenshots with ImageMagick. Each step
// returns false on failure and leaves the reason in Failure().
class DemoWizard {
 public:
  // workDir holds scratch images; screenshots go to shotDir.
  DemoWizard(const SkinLayouts& layouts, const ServiceRequests& requests, std::filesystem::path workDir,
             std::filesystem::path shotDir);

  const std::string& Failure() const { return failure_; }
  const ShownWindow& Main() const { return main_; }
  ChildProcess& Process() { return *process_; }

  // Starts the wizard and waits for its main window. The service's log may already hold the requests of
  // earlier runs: what this run asks for is counted from here on.
  bool Start(const WizardLaunch& launch);
  bool RequireScale(int scale);
  // The requests to path since this wizard was started.
  int RequestsSinceStart(const std::string& path) const;
  // The service has received `count` requests to path since this wizard was started.
  bool WaitForRequests(const std::string& path, int count, std::chrono::seconds bound);

  // Page 1 with the catalogue: the catalogue request answered and the start button shown.
  bool WaitForCatalogue();
  // Opens the version list, which holds `versions` rows, and waits until it shows.
  bool OpenVersionList(int versions);
  // Picks a row of the open version list; the list closes.
  bool PickVersion(int row, int versions);
  // Starts the chosen version: the version request (the count-th of this run) goes out and page 1 goes
  // away.
  bool StartVersion(int count);
  bool WaitForPaymentPage();
  std::optional<std::string> PaymentQrText();
  bool WaitForDownloadPage();
  // The service button (beside the hot list when that shows), its dialog, the dialog's OK; the screenshot
  // of the dialog over the main window is taken when shot is not empty.
  bool ShowServiceDialog(const std::string& shot);
  // The close button, the close dialog's OK; a coupon offer that follows is declined. The wizard must end
  // with exit code 0, its run report the last request. Screenshots "<prefix>-close-dialog" and
  // "<prefix>-coupon-dialog" when prefix is not empty.
  bool CloseThroughDialogs(const std::string& prefix);
  // The close button, the close dialog's OK, and the coupon offer that must follow, accepted: the wizard
  // stays and asks for the version again (the count-th version request of this run).
  bool AcceptCouponOnClose(int count);

  // Page 4: the download button; once the progress bar moves, the screenshot `duringShot` (none when
  // empty); then page 5 showing `pageButton` (ButtonUnArchive for an archive, ButtonInstall otherwise).
  bool Download(const std::string& duringShot, const std::string& pageButton);
  // Page 5 of an archive: the extraction button; the extraction ends with the game's folder opened, which
  // the recorder (the folders' default handler) records.
  bool ExtractUntilOpened(const FolderRecorder& recorder, const std::filesystem::path& gameFolder);
  // Page 5 of an installer: the install button.
  bool StartInstaller();

  // Tab on the main window, which opens with the focus on the version box: the focus goes on to the
  // window's last control, `name`, which then shows the focus ring instead of its idle image alone.
  bool FocusLastControl(const std::string& name);

  // Screenshots "<name>.png" of the main window, and of the main window with a dialog over it.
  bool Shot(const std::string& name);
  bool ShotWithDialog(const std::string& name);
  // The file names of the screenshots taken so far.
  const std::vector<std::string>& Shots() const { return shots_; }

  // Polls the condition until it holds, else fails with "no <what> after N s".
  bool Wait(const std::string& what, std::chrono::seconds bound, const std::function<bool()>& condition);
  // Records the reason of the first failure; returns false.
  bool Fail(const std::string& what);

 private:
  std::optional<ShownWindow> WaitForWindow(const WindowKind& kind, std::chrono::seconds bound);
  std::optional<LocatedControl> Control(const ShownWindow& window, const std::string& name);
  bool Click(const ShownWindow& window, const LocatedControl& control);
  bool ClickNamed(const ShownWindow& window, const std::string& name);
  // The window shows the control's idle image in the control's place.
  bool Shows(const ShownWindow& window, const LocatedControl& control);
  bool WaitShown(const ShownWindow& window, const std::string& name, const std::string& what,
                 std::chrono::seconds bound);
  // The close button and the close dialog's OK, with the screenshot "<prefix>-close-dialog".
  bool ConfirmClose(const std::string& prefix);
  bool WaitForEnd();
  std::filesystem::path SkinImageFile(const std::string& entry);
  bool Ended();

  const SkinLayouts& layouts_;
  const ServiceRequests& requests_;
  std::filesystem::path workDir_;
  std::filesystem::path shotDir_;
  std::unique_ptr<ChildProcess> process_;
  ShownWindow main_;
  // Where this run's requests begin in the service's log.
  std::size_t firstRequest_ = 0;
  std::string failure_;
  std::vector<std::string> shots_;
};

}  // namespace demodriver
