/*
 * Drives the real wizard through four scenarios in turn, each with its own DemoWizard. All of them
 * share one SkinLayouts and one request log. The scenarios are a paid version at 100 %, the
 * installer version at 150 %, the free archive downloaded and extracted, and the installer bought
 * with the coupon offered on closing. Each && chain stops at the first failing step, and Run stops
 * at the first failing scenario. Finish gathers every run's screenshots and keeps the failing
 * run's reason. The checks on files, on the service log and on the desktop live here, beside the
 * wizard's own steps.
 */
#include "WalkThrough.h"

#include <iostream>

#include "ChildProcess.h"
#include "DefaultScenario.h"
#include "DemoWizard.h"
#include "FileChecks.h"
#include "FolderRecorder.h"
#include "WizardNames.h"
#include "XWindows.h"

namespace demodriver {
namespace {

using std::chrono::seconds;

class Walk {
 public:
  // Constructing the Walk builds layouts_, which installs the headless host and the skin for all
  // four scenarios.
  explicit Walk(const WalkOptions& options) : options_(options), requests_(options.requestLog) {}

  WalkResult Run() {
    WalkResult result;
    // The order matters for the desktop's DPI. The 150 % run sets 144, and the free-version run
    // sets 96 again before its wizard starts. The last run starts with that 96 in place.
    result.ok = PaidVersionAt100() && InstallerVersionAt150() && FreeVersionDownloadedAndExtracted() &&
                InstallerVersionDownloadedWithCoupon();
    result.failure = failure_;
    result.shots = shots_;
    return result;
  }

 private:
  bool PaidVersionAt100() {
    DemoWizard wizard(layouts_, requests_, options_.workDir, options_.shotDir);
    // The version request must be the first of this run. The payment page must show a QR code that
    // decodes, at least three order polls must come before the download page, and closing must
    // leave a desktop entry.
    const bool ok =
        wizard.Start(Launch("wizard-100.log")) && wizard.RequireScale(100) && wizard.WaitForCatalogue() &&
        wizard.Shot("01-catalogue") && wizard.FocusLastControl("ButtonInit") &&
        wizard.Shot("01-catalogue-focus") && wizard.OpenVersionList(kScenarioVersions) &&
        wizard.Shot("02-dropbox") && wizard.PickVersion(kPaidVersion.row, kScenarioVersions) &&
        wizard.StartVersion(1) && wizard.Shot("03-initialising") && ChoseVersion(wizard, kPaidVersion.id) &&
        wizard.WaitForPaymentPage() && wizard.Shot("04-payment") && QrCodeDecodes(wizard) &&
        wizard.WaitForDownloadPage() && PaidBeforeDownload(wizard) && wizard.Shot("05-download") &&
        wizard.CloseThroughDialogs("06") && DesktopEntryWritten(wizard);
    return Finish(wizard, ok);
  }

  bool InstallerVersionAt150() {
    DemoWizard wizard(layouts_, requests_, options_.workDir, options_.shotDir);
    // GTK reads the desktop's DPI from the X resources when the wizard starts.
    if (!SetXftDpi(144)) return Finish(wizard, wizard.Fail("the desktop's DPI could not be set"));
    const bool ok = wizard.Start(Launch("wizard-150.log")) && wizard.RequireScale(150) &&
                    wizard.WaitForCatalogue() && wizard.Shot("08-catalogue-150") &&
                    wizard.OpenVersionList(kScenarioVersions) &&
                    wizard.PickVersion(kInstallerVersion.row, kScenarioVersions) && wizard.StartVersion(1) &&
                    ChoseVersion(wizard, kInstallerVersion.id) && wizard.WaitForPaymentPage() &&
                    wizard.Shot("09-payment-150") && wizard.ShowServiceDialog("10-service-dialog-150") &&
                    wizard.CloseThroughDialogs("11-150");
    return Finish(wizard, ok);
  }

  // The free version's archive, downloaded and extracted; the game's folder opens in the file manager
  // (here the recorder).
  bool FreeVersionDownloadedAndExtracted() {
    DemoWizard wizard(layouts_, requests_, options_.workDir, options_.shotDir);
    // The recorder becomes the home's folder handler before the wizard starts, so the game folder
    // opened at the end of extraction is recorded.
    const auto recorder = FolderRecorder::Install(options_.home, options_.workDir);
    if (!recorder) return Finish(wizard, wizard.Fail("the folder recorder could not be installed"));
    if (!SetXftDpi(96)) return Finish(wizard, wizard.Fail("the desktop's DPI could not be set"));
    // The archive's path in the download folder, which ExtractedIntact extracts again with bsdtar
    // for comparison.
    const std::filesystem::path download = DownloadFolder() / kFreeVersion.file;
    const bool ok = wizard.Start(Launch("wizard-free.log")) && wizard.RequireScale(100) &&
                    wizard.WaitForCatalogue() && wizard.OpenVersionList(kScenarioVersions) &&
                    wizard.PickVersion(kFreeVersion.row, kScenarioVersions) && wizard.StartVersion(1) &&
                    ChoseVersion(wizard, kFreeVersion.id) && wizard.WaitForDownloadPage() &&
                    wizard.Download("12-free-downloading", "ButtonUnArchive") &&
                    wizard.Shot("13-free-unarchive") && ArrivedIntact(wizard, kFreeVersion.file) &&
                    wizard.ExtractUntilOpened(*recorder, DownloadFolder() / kFreeVersion.gameFolder) &&
                    wizard.Shot("14-free-extracted") && ExtractedIntact(wizard, download) &&
                    wizard.CloseThroughDialogs("");
    return Finish(wizard, ok);
  }

  // The installer version, whose own order times out, bought with the coupon offered on closing;
  // downloaded, then its installer started from page 5.
  bool InstallerVersionDownloadedWithCoupon() {
    DemoWizard wizard(layouts_, requests_, options_.workDir, options_.shotDir);
    const std::filesystem::path marker = DownloadFolder() / kInstallerVersion.marker;
    const bool ok =
        wizard.Start(Launch("wizard-installer.log")) && wizard.RequireScale(100) &&
        wizard.WaitForCatalogue() && wizard.OpenVersionList(kScenarioVersions) &&
        wizard.PickVersion(kInstallerVersion.row, kScenarioVersions) && wizard.StartVersion(1) &&
        ChoseVersion(wizard, kInstallerVersion.id) && wizard.WaitForPaymentPage() &&
        wizard.AcceptCouponOnClose(2) && wizard.WaitForDownloadPage() &&
        wizard.Download("", "ButtonInstall") && wizard.Shot("15-installer-install") &&
        ArrivedIntact(wizard, kInstallerVersion.file) && wizard.StartInstaller() &&
        wizard.Wait("installer's marker", seconds(30), [&] { return std::filesystem::exists(marker); }) &&
        wizard.CloseThroughDialogs("");
    return Finish(wizard, ok);
  }

  // The folder the wizard proposes on a machine with room in the home.
  std::filesystem::path DownloadFolder() const { return options_.home / "GameDownload"; }

  bool ArrivedIntact(DemoWizard& wizard, const std::string& file) {
    // Fail always returns false, so the || turns a mismatch into a recorded failure while the
    // result stays false.
    return SameBytes(DownloadFolder() / file, options_.serviceFiles / file) ||
           wizard.Fail(file + " did not arrive byte for byte in " + DownloadFolder().string());
  }

  // What libarchive's own tool extracts from the same archive lies in the download folder.
  bool ExtractedIntact(DemoWizard& wizard, const std::filesystem::path& archive) {
    const std::filesystem::path expected = options_.workDir / ("expected-" + archive.filename().string());
    std::error_code ec;
    // Each archive gets its own reference folder under workDir, named after the archive, and
    // bsdtar runs under a UTF-8 locale.
    std::filesystem::create_directories(expected, ec);
    const bool extracted =
        RunTool({"env", "LC_ALL=C.UTF-8", "bsdtar", "-xf", archive.string(), "-C", expected.string()})
            .has_value();
    // HoldsTree allows extra files, so the download folder may still hold the archive itself and
    // other downloads.
    return (extracted && HoldsTree(DownloadFolder(), expected)) ||
           wizard.Fail(archive.filename().string() + " was not extracted as bsdtar extracts it");
  }

  // The wizards take the display, home and runtime folder of the environment.
  WizardLaunch Launch(const std::string& log) const {
    // The extra environment is empty, and each run writes its output to its own log file under
    // workDir.
    return WizardLaunch{options_.wizard, {}, options_.workDir / log};
  }

  bool ChoseVersion(DemoWizard& wizard, int id) {
    // LastBody reads the whole log, earlier runs included, so this check relies on this run's
    // version request being the latest one.
    const Json::Value body = requests_.LastBody("/v1/cv");
    // versionid is compared as a JSON value with the integer id.
    return (body.isObject() && body["versionid"] == id) ||
           wizard.Fail("the version request did not ask for version " + std::to_string(id));
  }

  bool QrCodeDecodes(DemoWizard& wizard) {
    const auto text = wizard.PaymentQrText();
    if (text) std::cout << "  (QR code: " << *text << ")\n";
    return text.has_value();
  }

  // The paid version's order reports two pending polls before it is paid.
  bool PaidBeforeDownload(DemoWizard& wizard) {
    // Two pending polls and the paid one make at least three requests to /v1/cp in this run.
    return wizard.RequestsSinceStart("/v1/cp") >= 3 ||
           wizard.Fail("the download page came before the payment was confirmed");
  }

  bool DesktopEntryWritten(DemoWizard& wizard) {
    // The wizard inherits HOME from this process, and the entry is <title>.desktop in that home's
    // Desktop folder.
    const char* home = std::getenv("HOME");
    return (home != nullptr && std::filesystem::exists(std::filesystem::path(home) / "Desktop" /
                                                       (std::string(wizardnames::kTitle) + ".desktop"))) ||
           wizard.Fail("no desktop entry was written");
  }

  bool Finish(const DemoWizard& wizard, bool ok) {
    // Screenshots are kept from passing and failing runs alike, and only a failure stores its
    // reason.
    shots_.insert(shots_.end(), wizard.Shots().begin(), wizard.Shots().end());
    if (!ok) failure_ = wizard.Failure();
    return ok;
  }

  const WalkOptions& options_;
  SkinLayouts layouts_;
  ServiceRequests requests_;
  std::string failure_;
  std::vector<std::string> shots_;
};

}  // namespace

WalkResult WalkThrough(const WalkOptions& options) {
  // Each call makes its own Walk, so the skin and host are installed for this walk only.
  return Walk(options).Run();
}

}  // namespace demodriver
