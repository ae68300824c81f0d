/*
 * Implements DownloadPageTest's helpers. SetUp points the folder search at an empty mount table
 * and a temporary home. ReachDownloadPage answers the service with a version (vip 1) whose
 * download URL is on the loopback server. ReachInstallPage goes on to serve the bytes and waits
 * for the install page. PumpUntil runs the host's message loop in short slices for up to twenty
 * seconds.
 */
#include "DownloadFixture.h"

#include <chrono>
#include <fstream>

#include "polling/PollUntil.h"
#include "service/MainWindowLink.h"

namespace wizardtest {

void DownloadPageTest::SetUp() {
  WizardTest::SetUp();
  search_.mountTable = tables_.path() / "mountinfo";
  // Creates the file empty, so the mount table exists but lists nothing.
  std::ofstream(search_.mountTable).flush();
  search_.home = home_.path().string();
}

void DownloadPageTest::ReachDownloadPage(const std::string& filename, std::uint64_t size) {
  OpenWizard(Catalogue(1, 0));
  window_->SetFolderSearch(search_);
  Json::Value data;
  data["vip"] = 1;
  data["dlurl"] = server_.Url("/files/" + filename);
  data["filename"] = filename;
  data["size"] = Json::UInt64(size);
  server_.Answer("/v1/cv", support::Reply::Json(Envelope(data)));
  Click("ButtonInit");
  // Waits for one more request than were already made, so the helper also works after earlier
  // rounds in the same test.
  SettleRequests("/v1/cv", server_.RequestsTo("/v1/cv").size() + 1);
  FinishInitialisation();
  ASSERT_EQ(g_currentPage, PAGE_DOWNLOAD);
}

void DownloadPageTest::ReachInstallPage(const std::string& filename, const std::string& bytes) {
  ASSERT_NO_FATAL_FAILURE(ReachDownloadPage(filename, bytes.size()));
  server_.Answer("/files/" + filename, support::Reply::File(bytes));
  Click("ButtonDownload");
  ASSERT_TRUE(PumpUntil([] { return g_currentPage == PAGE_INSTALL; })) << Text("TextDownloadProgress");
  LetWorkersFinish();
}

bool DownloadPageTest::PumpUntil(const std::function<bool()>& done) {
  // In short slices: the host looks at `done` after each message it handles, and a worker may also end
  // without sending one.
  return polling::TurnUntil([&] { return host_->PumpUntil(done, 10); }, std::chrono::seconds(20), [] {});
}

}  // namespace wizardtest
