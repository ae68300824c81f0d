// A crash of the real demo wizard, in a real window under Xvfb, against the real demo service: the
// service receives one crash report, and the process is gone by the crash's own signal.

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>

#include "DemoRun.h"
#include "DemoWizard.h"
#include "Polling.h"
#include "service/BodyWriter.h"
#include "service/Identity.h"

namespace e2e {
namespace {

using std::chrono::seconds;

TEST(DemoWizardCrashTest, CrashOfTheRunningWizardSendsOneReportAndEndsByItsSignal) {
  DemoRun run;
  ASSERT_TRUE(run.ServiceReady()) << "the demo service did not start";
  demodriver::SkinLayouts layouts;
  demodriver::DemoWizard wizard(layouts, run.Requests(), run.WorkDir(), ShotDir());
  ASSERT_TRUE(wizard.Start(run.Wizard("crash.log"))) << wizard.Failure();
  // The catalogue shown: the toolkit, a worker and the network have all run in the process by now.
  ASSERT_TRUE(wizard.WaitForCatalogue()) << wizard.Failure();

  ASSERT_TRUE(wizard.Process().Signal(SIGSEGV));
  EXPECT_EQ(wizard.Process().WaitForSignal(seconds(60)), SIGSEGV);
  EXPECT_TRUE(demodriver::WaitUntil(
      [] { return demodriver::ViewableWindowsOfClass(demodriver::kMainWindow.windowClass).empty(); },
      seconds(30)))
      << "the main window is still shown";

  // The crashed wizard waited for its reporter before it ended, so the report has arrived.
  ASSERT_EQ(run.Requests().Count("/v1/bug"), 1);
  const auto requests = run.Requests().All();
  // Byte for byte the run report's body: the identity of this machine and of the wizard's file name.
  service::IdentityFields fields = service::CollectIdentity();
  fields.cid = service::GetChannelId(DEMO_WIZARD_EXE);
  EXPECT_EQ(requests.back().path, "/v1/bug");
  EXPECT_EQ(requests.back().body, service::WriteBody(service::MakeIdentityBody(fields, true)));
  // The shutdown steps of a normal end did not run.
  EXPECT_EQ(run.Requests().Count("/v1/rp"), 0);
  EXPECT_FALSE(std::filesystem::exists(run.Home() / "Desktop"));
}

}  // namespace
}  // namespace e2e
