// The real demo wizard, in a real window under Xvfb, against the real demo service, driven through the
// demo driver.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "DefaultScenario.h"
#include "DemoRun.h"
#include "DemoWizard.h"
#include "Polling.h"
#include "WizardNames.h"
#include "service/BodyWriter.h"
#include "service/Identity.h"

namespace e2e {
namespace {

using demodriver::DemoWizard;
using std::chrono::seconds;

class DemoWizardTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(run_.ServiceReady()) << "the demo service did not start"; }

  DemoWizard Wizard() { return DemoWizard(layouts_, run_.Requests(), run_.WorkDir(), ShotDir()); }

  DemoRun run_;
  demodriver::SkinLayouts layouts_;
};

TEST_F(DemoWizardTest, ShowsTheCatalogueAndEndsThroughTheCloseDialogWithReportAndDesktopEntry) {
  DemoWizard wizard = Wizard();
  ASSERT_TRUE(wizard.Start(run_.Wizard("wizard.log"))) << wizard.Failure();
  EXPECT_EQ(wizard.Main().x.title, wizardnames::kTitle);
  EXPECT_EQ(wizard.Main().x.width, 920);
  EXPECT_EQ(wizard.Main().x.height, 720);
  ASSERT_TRUE(wizard.WaitForCatalogue()) << wizard.Failure();
  EXPECT_EQ(run_.Requests().Count("/v1/all"), 1);
  EXPECT_TRUE(wizard.Shot("catalogue")) << wizard.Failure();

  ASSERT_TRUE(wizard.CloseThroughDialogs("")) << wizard.Failure();
  const auto requests = run_.Requests().All();
  const Json::Value report = demodriver::ParseBody(requests.back().body);
  EXPECT_EQ(report["app"], 2);
  EXPECT_EQ(report["gameid"], 1);
  EXPECT_EQ(report["ver"], "1.9.16.1");
  // Byte for byte: the identity of this machine and of the wizard's own file name, as the body writer
  // writes it.
  service::IdentityFields fields = service::CollectIdentity();
  fields.cid = service::GetChannelId(DEMO_WIZARD_EXE);
  EXPECT_EQ(requests.back().body, service::WriteBody(service::MakeIdentityBody(fields, true)));

  std::ifstream entry(run_.Home() / "Desktop" / (std::string(wizardnames::kTitle) + ".desktop"));
  ASSERT_TRUE(entry) << "no desktop entry";
  const std::string text{std::istreambuf_iterator<char>(entry), {}};
  EXPECT_NE(text.find("Exec=\"" DEMO_WIZARD_EXE "\""), std::string::npos) << text;
}

TEST_F(DemoWizardTest, SecondInstanceLeavesAtOnceAndBringsTheFirstForward) {
  DemoWizard first = Wizard();
  ASSERT_TRUE(first.Start(run_.Wizard("first.log"))) << first.Failure();
  ASSERT_TRUE(first.WaitForRequests("/v1/all", 1, seconds(60))) << first.Failure();
  // The focus goes elsewhere first, so only a present request can bring it back.
  demodriver::FocusRoot();
  ASSERT_EQ(demodriver::FocusedWindow(), demodriver::RootWindowId());

  const demodriver::WizardLaunch launch = run_.Wizard("second.log");
  demodriver::ChildProcess second(launch.argv, launch.env, launch.log.string());
  EXPECT_EQ(second.WaitForExit(seconds(30)), 0);
  EXPECT_TRUE(
      demodriver::WaitUntil([&] { return demodriver::FocusedWindow() == first.Main().x.id; }, seconds(30)))
      << "the first wizard was not presented";
  EXPECT_EQ(demodriver::ViewableWindowsOfClass(demodriver::kMainWindow.windowClass).size(), 1u);
  EXPECT_TRUE(first.Process().Running());
  // The second instance asked the service nothing and wrote no desktop entry.
  EXPECT_EQ(run_.Requests().Count("/v1/all"), 1);
  EXPECT_EQ(run_.Requests().Count("/v1/rp"), 0);
  EXPECT_FALSE(std::filesystem::exists(run_.Home() / "Desktop"));
}

TEST_F(DemoWizardTest, PaidVersionReachesTheDownloadPage) {
  DemoWizard wizard = Wizard();
  ASSERT_TRUE(wizard.Start(run_.Wizard("wizard.log")) && wizard.WaitForCatalogue() &&
              wizard.OpenVersionList(demodriver::kScenarioVersions) &&
              wizard.PickVersion(demodriver::kPaidVersion.row, demodriver::kScenarioVersions) &&
              wizard.StartVersion(1) && wizard.WaitForDownloadPage())
      << wizard.Failure();
  EXPECT_TRUE(wizard.Shot("download-page")) << wizard.Failure();

  // The paid version was asked for, then polled until the service reported it paid (after two pending).
  const auto requests = run_.Requests().All();
  std::vector<std::string> paths;
  for (const demodriver::Request& request : requests) paths.push_back(request.path);
  const std::vector<std::string> expected{"/v1/all", "/v1/cv", "/v1/cp", "/v1/cp", "/v1/cp"};
  ASSERT_GE(paths.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(paths.begin(), paths.begin() + 5), expected);
  EXPECT_EQ(demodriver::ParseBody(requests[1].body)["versionid"], demodriver::kPaidVersion.id);
  EXPECT_EQ(demodriver::ParseBody(requests[2].body)["odr"], "VC20240601000102");
}

}  // namespace
}  // namespace e2e
