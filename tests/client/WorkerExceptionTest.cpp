// A worker that throws on its way (out of memory, say) ends the way a failure ends it: the page says so
// and gives its inputs back.

#include <new>
#include <string>

#include "DownloadFixture.h"
#include "install/ArchiveMaker.h"
#include "platform/DetachedWorkers.h"

namespace wizardtest {
namespace {

// Handed to SetWorkerFaultForTesting, so it is thrown inside the worker.
void ThrowOutOfMemory() {
  throw std::bad_alloc();
}

class WorkerExceptionTest : public DownloadPageTest {
 protected:
  // The fault hook is a setting of the platform layer, so it is cleared first to keep it away from
  // the workers of later tests.
  void TearDown() override {
    platform::SetWorkerFaultForTesting(nullptr);
    DownloadPageTest::TearDown();
  }
};

// The download button is disabled as soon as the click starts the worker. The failure text arrives
// only while pumping, because the worker throws on its own thread. No request for the file shows
// the throw came before the download began.
TEST_F(WorkerExceptionTest, ADownloadThatThrowsFailsAndThePageTakesInputAgain) {
  ASSERT_NO_FATAL_FAILURE(ReachDownloadPage("Vellicor.zip", 4));
  server_.Answer("/files/Vellicor.zip", support::Reply::File("game"));
  platform::SetWorkerFaultForTesting(ThrowOutOfMemory);
  Click("ButtonDownload");
  EXPECT_FALSE(Enabled("ButtonDownload"));
  ASSERT_TRUE(PumpUntil([&] { return Text("TextDownloadProgress") == kDownloadFailed; }))
      << Text("TextDownloadProgress");
  LetWorkersFinish();
  EXPECT_EQ(g_currentPage, PAGE_DOWNLOAD);
  EXPECT_TRUE(Enabled("EditFolder") && Enabled("ButtonBrowse") && Enabled("ButtonDownload"));
  EXPECT_TRUE(server_.RequestsTo("/files/Vellicor.zip").empty());
}

// The extraction fails with its buttons given back, and nothing is opened on the desktop
// afterwards.
TEST_F(WorkerExceptionTest, AnExtractionThatThrowsFailsAndTheButtonsComeBack) {
  support::TempFolder folder;
  ASSERT_TRUE(testarchive::WriteArchive(folder.path() / "a.zip", testarchive::Format::kZip,
                                        {testarchive::File("Vellicor/a.txt", "a")}));
  ASSERT_NO_FATAL_FAILURE(ReachInstallPage("Vellicor.zip", testarchive::ReadBytes(folder.path() / "a.zip")));
  platform::SetWorkerFaultForTesting(ThrowOutOfMemory);
  Click("ButtonUnArchive");
  EXPECT_FALSE(Enabled("ButtonUnArchive"));
  ASSERT_TRUE(PumpUntil([&] { return Text("TextUnArchiveProgress") == kExtractionFailed; }))
      << Text("TextUnArchiveProgress");
  LetWorkersFinish();
  EXPECT_TRUE(Enabled("ButtonUnArchive") && Enabled("ButtonFolder"));
  EXPECT_TRUE(openedLinks_.empty());
}

}  // namespace
}  // namespace wizardtest
