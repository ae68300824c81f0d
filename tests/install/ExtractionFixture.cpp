#include "ExtractionFixture.h"

#include <clocale>
#include <cstring>

#include "FolderTree.h"
#include "install/Extraction.h"
#include "platform/DetachedWorkers.h"
#include "service/MainWindowLink.h"
#include "service/WorkerMessages.h"
#include "workers/MainWindowStandIn.h"

namespace testarchive {

void ExtractionTest::SetUp() {
  ASSERT_FALSE(root_.path().empty());
  ASSERT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C");
  download_ = root_.path() / "GameDownload";
  elsewhere_ = root_.path() / "elsewhere";
  std::filesystem::create_directories(download_);
  std::filesystem::create_directories(elsewhere_);
  previousFolder_ = std::filesystem::current_path();
  std::filesystem::current_path(elsewhere_);
  g_currentPage = PAGE_INSTALL;
}

void ExtractionTest::TearDown() {
  g_currentPage = 0;
  std::filesystem::current_path(previousFolder_);
  EXPECT_TRUE(ListTree(elsewhere_).empty()) << "something was written relative to the current folder";
}

ExtractionOutcome ExtractionTest::Extract(const std::filesystem::path& archive,
                                          const std::function<void(int percent)>& onProgress) {
  ExtractionOutcome outcome;
  support::MainWindowStandIn window([&](unsigned message, std::intptr_t payload) {
    outcome.messages.push_back(message);
    if (message != MSG_EXTRACT_PROGRESS) return;
    const int percent = service::ReadRecord<MSG_EXTRACT_PROGRESS>(payload).value;
    outcome.percents.push_back(percent);
    if (onProgress) onProgress(percent);
  });
  install::StartExtraction(archive.string(), download_.string());
  EXPECT_TRUE(window.PumpUntil([] { return platform::RunningWorkers() == 0; }, std::chrono::seconds(60)));
  return outcome;
}

}  // namespace testarchive
