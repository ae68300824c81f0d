// The real demo wizard, in a real window under Xvfb, against the real demo service.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "DemoRun.h"
#include "Polling.h"
#include "Screen.h"
#include "service/BodyWriter.h"
#include "service/Identity.h"

namespace e2e {
namespace {

using std::chrono::seconds;

constexpr const char* kMainClass = "Quorvane-1-MainWindow";
constexpr const char* kCloseClass = "Quorvane-1-CloseDialog";
constexpr const char* kTitle = "Vellicor-安装向导";

// Positions from skin/layouts: controls of Page1 (at 10,490) and Page4, and the close dialog's buttons.
constexpr int kButtonCloseX = 890, kButtonCloseY = 30;
constexpr int kComboX = 360, kComboY = 600;
// The drop box opens upwards: its top at 580 - 40 - 3 × 40 = 420, a 40 header, then rows of 40.
constexpr int kSecondVersionX = 360, kSecondVersionY = 520;
constexpr int kDropBoxX = 30, kDropBoxY = 420, kDropBoxWidth = 660, kDropBoxHeight = 160;
constexpr int kButtonInitX = 800, kButtonInitY = 600;
constexpr int kDialogOkX = 240, kDialogOkY = 154;

class DemoWizardTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(run_.ServiceReady()) << "the demo service did not start"; }

  std::string Shot(const std::string& name) { return (ShotDir() / name).string(); }

  bool Shows(const XWindow& window, const std::string& image, int x, int y) {
    return WindowShowsSkinImage(window.id, image, x, y, run_.WorkDir());
  }

  bool CatalogueShown(const XWindow& window) {
    return Shows(window, "MainWindow/ButtonInit/normalimage/a.png", 710, 580);
  }

  DemoRun run_;
};

TEST_F(DemoWizardTest, ShowsTheCatalogueAndEndsThroughTheCloseDialogWithReportAndDesktopEntry) {
  auto wizard = run_.StartWizard("wizard.log");
  const auto window = run_.WaitForWindow(kMainClass, seconds(60));
  ASSERT_TRUE(window) << "no main window";
  EXPECT_EQ(window->title, kTitle);
  EXPECT_EQ(window->width, 920);
  EXPECT_EQ(window->height, 720);
  ASSERT_TRUE(WaitUntil([&] { return run_.CountRequests("/v1/all") == 1; }, seconds(60)));
  ASSERT_TRUE(WaitUntil([&] { return CatalogueShown(*window); }, seconds(60)))
      << "the catalogue never showed";
  EXPECT_TRUE(SaveWindowShot(window->id, Shot("catalogue.png")));

  ASSERT_TRUE(DemoRun::Click(window->id, kButtonCloseX, kButtonCloseY));
  const auto dialog = run_.WaitForWindow(kCloseClass, seconds(30));
  ASSERT_TRUE(dialog) << "no close dialog";
  ASSERT_TRUE(WaitUntil([&] { return Shows(*dialog, "CloseDialog/ButtonOK/normalimage/a.png", 210, 138); },
                        seconds(30)));
  ASSERT_TRUE(DemoRun::Click(dialog->id, kDialogOkX, kDialogOkY));

  EXPECT_EQ(wizard->WaitForExit(seconds(60)), 0);
  const auto requests = run_.Requests();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.back().path, "/v1/rp");
  const Json::Value report = ParseBody(requests.back().body);
  EXPECT_EQ(report["app"], 2);
  EXPECT_EQ(report["gameid"], 1);
  EXPECT_EQ(report["ver"], "1.9.16.1");
  // Byte for byte: the identity of this machine and of the wizard's own file name, as the body writer
  // writes it.
  service::IdentityFields fields = service::CollectIdentity();
  fields.cid = service::GetChannelId(DEMO_WIZARD_EXE);
  EXPECT_EQ(requests.back().body, service::WriteBody(service::MakeIdentityBody(fields, true)));

  std::ifstream entry(run_.Home() / "Desktop" / "Vellicor-安装向导.desktop");
  ASSERT_TRUE(entry) << "no desktop entry";
  const std::string text{std::istreambuf_iterator<char>(entry), {}};
  EXPECT_NE(text.find("Exec=\"" DEMO_WIZARD_EXE "\""), std::string::npos) << text;
}

TEST_F(DemoWizardTest, SecondInstanceLeavesAtOnceAndBringsTheFirstForward) {
  auto first = run_.StartWizard("first.log");
  const auto window = run_.WaitForWindow(kMainClass, seconds(60));
  ASSERT_TRUE(window) << "no main window";
  ASSERT_TRUE(WaitUntil([&] { return run_.CountRequests("/v1/all") == 1; }, seconds(60)));
  // The focus goes elsewhere first, so only a present request can bring it back.
  FocusRoot();
  ASSERT_EQ(FocusedWindow(), RootWindowId());

  auto second = run_.StartWizard("second.log");
  EXPECT_EQ(second->WaitForExit(seconds(30)), 0);
  EXPECT_TRUE(WaitUntil([&] { return FocusedWindow() == window->id; }, seconds(30)))
      << "the first wizard was not presented";
  EXPECT_EQ(ViewableWindowsOfClass(kMainClass).size(), 1u);
  EXPECT_TRUE(first->Running());
  // The second instance asked the service nothing and wrote no desktop entry.
  EXPECT_EQ(run_.CountRequests("/v1/all"), 1);
  EXPECT_EQ(run_.CountRequests("/v1/rp"), 0);
  EXPECT_FALSE(std::filesystem::exists(run_.Home() / "Desktop"));
}

TEST_F(DemoWizardTest, PaidVersionReachesTheDownloadPage) {
  auto wizard = run_.StartWizard("wizard.log");
  const auto window = run_.WaitForWindow(kMainClass, seconds(60));
  ASSERT_TRUE(window) << "no main window";
  ASSERT_TRUE(WaitUntil([&] { return CatalogueShown(*window); }, seconds(60)))
      << "the catalogue never showed";

  const std::filesystem::path closedBox = run_.WorkDir() / "closed-box.png";
  ASSERT_TRUE(CaptureArea(window->id, kDropBoxX, kDropBoxY, kDropBoxWidth, kDropBoxHeight, closedBox));
  ASSERT_TRUE(DemoRun::Click(window->id, kComboX, kComboY));
  ASSERT_TRUE(WaitUntil(
      [&] {
        return AreaDiffersFrom(window->id, kDropBoxX, kDropBoxY, kDropBoxWidth, kDropBoxHeight, closedBox,
                               run_.WorkDir());
      },
      seconds(30)))
      << "the drop box did not open";
  ASSERT_TRUE(DemoRun::Click(window->id, kSecondVersionX, kSecondVersionY));
  ASSERT_TRUE(WaitUntil([&] { return CatalogueShown(*window); }, seconds(30)));
  ASSERT_TRUE(DemoRun::Click(window->id, kButtonInitX, kButtonInitY));

  ASSERT_TRUE(WaitUntil([&] { return run_.CountRequests("/v1/cv") == 1; }, seconds(30)));
  ASSERT_TRUE(WaitUntil(
      [&] { return Shows(*window, "MainWindow/ButtonDownload/normalimage/a.png", 710, 580); }, seconds(90)))
      << "the download page never showed";
  EXPECT_TRUE(SaveWindowShot(window->id, Shot("download-page.png")));

  // The paid version was asked for, then polled until the service reported it paid (after two pending).
  std::vector<std::string> paths;
  for (const Request& request : run_.Requests()) paths.push_back(request.path);
  const std::vector<std::string> expected{"/v1/all", "/v1/cv", "/v1/cp", "/v1/cp", "/v1/cp"};
  ASSERT_GE(paths.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(paths.begin(), paths.begin() + 5), expected);
  const auto requests = run_.Requests();
  EXPECT_EQ(ParseBody(requests[1].body)["versionid"], 102);
  EXPECT_EQ(ParseBody(requests[2].body)["odr"], "VC20240601000102");
}

}  // namespace
}  // namespace e2e
