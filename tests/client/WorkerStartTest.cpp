// A worker that cannot start (the process out of threads) ends the way a failed request ends: the page
// says so and gives its inputs back, and nothing waits for an answer that will never come.

#include <string>

#include "DownloadFixture.h"
#include "install/ArchiveMaker.h"
#include "platform/DetachedWorkers.h"

namespace wizardtest {
namespace {

// Start refusal is a setting of the platform layer, so it is switched back off before the base
// TearDown waits for workers.
class WorkerStartTest : public DownloadPageTest {
 protected:
  void TearDown() override {
    platform::SetWorkerStartRefusedForTesting(false);
    DownloadPageTest::TearDown();
  }
};

// Catalogue(0, 1) has no versions, so the page offers a refresh. The refused refresh shows no
// loading text, leaves the animation stopped and sends nothing, so only the opening request
// reached the server.
TEST_F(WorkerStartTest, ARefreshThatCannotStartOffersTheRefreshAgain) {
  OpenWizard(Catalogue(0, 1));
  ASSERT_TRUE(Visible("ButtonRefresh"));
  platform::SetWorkerStartRefusedForTesting(true);
  Click("ButtonRefresh");
  EXPECT_TRUE(Visible("ButtonRefresh"));
  EXPECT_FALSE(Shown("LoadingText"));
  EXPECT_FALSE(Control<ui::CLoadingUI>("Loading")->IsRunning());
  EXPECT_EQ(server_.RequestsTo("/v1/all").size(), 1u);
}

// The click still moves to the version page. The refusal shows only after a whole initialisation
// cycle, when an answer would have been acted on, and it ends in retry and back with no request
// sent.
TEST_F(WorkerStartTest, AVersionRequestThatCannotStartEndsItsCycleInRetryAndBack) {
  OpenWizard(Catalogue(1, 0));
  platform::SetWorkerStartRefusedForTesting(true);
  Click("ButtonInit");
  EXPECT_EQ(g_currentPage, PAGE_VERSION);
  FinishInitialisation();
  EXPECT_EQ(g_currentPage, PAGE_VERSION);
  EXPECT_TRUE(Visible("ButtonRetry"));
  EXPECT_TRUE(Visible("ButtonBack"));
  EXPECT_TRUE(server_.RequestsTo("/v1/cv").empty());

  // Threads are back: the retry asks and the wizard goes on.
  platform::SetWorkerStartRefusedForTesting(false);
  // A free answer (vip 1) takes the wizard past payment straight to the download page.
  server_.Answer("/v1/cv", support::Reply::Json(FreeAnswer()));
  Click("ButtonRetry");
  SettleRequests("/v1/cv", 1);
  FinishInitialisation();
  EXPECT_EQ(g_currentPage, PAGE_DOWNLOAD);
}

// Unlike the throwing worker, the failure text is already there when the click returns, with no
// pumping, because no worker ever ran.
TEST_F(WorkerStartTest, ADownloadThatCannotStartFailsAndThePageTakesInputAgain) {
  ASSERT_NO_FATAL_FAILURE(ReachDownloadPage("Vellicor.zip", 4));
  server_.Answer("/files/Vellicor.zip", support::Reply::File("game"));
  platform::SetWorkerStartRefusedForTesting(true);
  Click("ButtonDownload");
  EXPECT_EQ(Text("TextDownloadProgress"), kDownloadFailed);
  EXPECT_TRUE(Enabled("EditFolder") && Enabled("ButtonBrowse") && Enabled("ButtonDownload"));
  EXPECT_EQ(g_currentPage, PAGE_DOWNLOAD);
  EXPECT_TRUE(server_.RequestsTo("/files/Vellicor.zip").empty());
}

// The archive is real, so only the refused start stops the extraction. No Vellicor folder appears
// in the download folder, and nothing is opened on the desktop.
TEST_F(WorkerStartTest, AnExtractionThatCannotStartFailsAndTheButtonsComeBack) {
  support::TempFolder folder;
  ASSERT_TRUE(testarchive::WriteArchive(folder.path() / "a.zip", testarchive::Format::kZip,
                                        {testarchive::File("Vellicor/a.txt", "a")}));
  ASSERT_NO_FATAL_FAILURE(ReachInstallPage("Vellicor.zip", testarchive::ReadBytes(folder.path() / "a.zip")));
  platform::SetWorkerStartRefusedForTesting(true);
  Click("ButtonUnArchive");
  EXPECT_EQ(Text("TextUnArchiveProgress"), kExtractionFailed);
  EXPECT_TRUE(Enabled("ButtonUnArchive") && Enabled("ButtonFolder"));
  EXPECT_FALSE(std::filesystem::exists(DownloadFolder() / "Vellicor"));
  EXPECT_TRUE(openedLinks_.empty());
}

}  // namespace
}  // namespace wizardtest
