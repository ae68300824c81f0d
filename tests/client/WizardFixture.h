#pragma once

#include <gtest/gtest.h>
#include <json/value.h>

#include <memory>
#include <string>
#include <vector>

#include "MainWindow.h"
#include "WizardNames.h"
#include "WizardPage.h"
#include "WizardTimers.h"
#include "answers/CatalogueAnswer.h"
#include "platform/Desktop.h"
#include "service/MainWindowLink.h"
#include "support/LoopbackServer.h"
#include "ui/headless/HeadlessHost.h"

namespace wizardtest {

// The wizard's time, from its own timers. The initialisation bar fills in 100 ticks; the tick after it
// acts on the version request's answer, so a whole cycle is 101 ticks.
inline constexpr unsigned kInitBarFullMs = 100 * kInitProgressPeriodMs;
inline constexpr unsigned kInitCycleMs = kInitBarFullMs + kInitProgressPeriodMs;

// Remembers what the wizard asked the desktop to do, in order: a link as it is, the other actions as
// "open-folder <folder>", "show-item <file>" and "launch-installer <file> in <working folder>".
class DesktopRecorder : public platform::Desktop {
 public:
  explicit DesktopRecorder(std::vector<std::string>& links) : links_(links) {}
  void OpenLink(const std::string& url) override { links_.push_back(url); }
  void OpenFolder(const std::string& folder) override { links_.push_back("open-folder " + folder); }
  void ShowItem(const std::string& filePath) override { links_.push_back("show-item " + filePath); }
  void LaunchInstaller(int, const std::string& folderPath, const std::string& fileName) override {
    links_.push_back("launch-installer " + folderPath + "/" + fileName + " in " + folderPath);
  }

 private:
  std::vector<std::string>& links_;
};

// Where a test writes an artefact: $WIZARD_TEST_OUTPUT, else the temporary folder.
std::string ArtefactPath(const std::string& name);

// Answers of the service, built as JSON.
using answers::Catalogue;
using answers::Envelope;
std::string PaymentAnswer(const std::string& order, const std::string& qr,
                          const std::string& firstLine = "第一行");
std::string FreeAnswer(const std::string& filename = "Vellicor.zip", std::uint64_t size = 1024);
std::string CheckAnswer(int res, const std::string& filename = "Vellicor.zip");

// A handler that holds its answer until `release` holds (or 20 s have passed), so a test decides when a
// request in flight comes back.
support::Handler HeldAnswer(std::function<bool()> release, std::string answer);

// The main window on the headless host with the real skin, talking to a loopback HTTPS service.
class WizardTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Creates the main window as the shell does and waits until the catalogue answer has been applied.
  void OpenWizard(const std::string& catalogueAnswer);
  void OpenWizard(const Json::Value& catalogue) { OpenWizard(Envelope(catalogue)); }

  // Clicks a control of the main window by name; fails the test when it is not shown.
  void Click(const std::string& name);
  // Waits in real time until `count` requests reached `path` and every worker has ended, handling the
  // window's messages meanwhile; the virtual clock stands still.
  void SettleRequests(const std::string& path, std::size_t count);
  // Advances the virtual clock by ms; then lets the workers started meanwhile finish and report.
  void AdvanceAndSettle(unsigned ms);
  void LetWorkersFinish();

  // Steps of the wizard's own clock, each followed by the workers it started.
  // One whole initialisation cycle: an answer that has come is acted on at its end.
  void FinishInitialisation() { AdvanceAndSettle(kInitCycleMs); }
  // Up to the payment page's next check of the order.
  void NextPaymentPoll() { AdvanceAndSettle(kPaymentPollPeriodMs); }
  // The pause between a confirmed payment and the download page.
  void PassPaidDelay() { AdvanceAndSettle(kPaidDelayMs); }

  template <class T = ui::CControlUI>
  T* Control(const std::string& name) {
    T* control = window_->FindControl<T>(name);
    EXPECT_NE(control, nullptr) << name;
    return control;
  }
  bool Shown(const std::string& name);
  // Visible itself and every ancestor visible.
  bool Visible(const std::string& name);
  // The body of the n-th request to path.
  std::string BodyOf(const std::string& path, std::size_t n);

  ui::HeadlessHost* host_ = nullptr;
  support::LoopbackServer server_;
  std::unique_ptr<CMainWindow> window_;
  std::vector<std::string> openedLinks_;
};

}  // namespace wizardtest
