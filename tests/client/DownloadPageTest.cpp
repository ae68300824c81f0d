// The download page in the window: the proposed folder, the chooser, the free-space check, and a real
// download from the loopback server to the install page, failing, or left behind.

#include <filesystem>
#include <string>
#include <vector>

#include "DownloadFixture.h"
#include "install/ArchiveMaker.h"
#include "install/DownloadFolder.h"
#include "platform/DetachedWorkers.h"
#include "service/MainWindowLink.h"
#include "ui/controls/ProgressUI.h"

namespace wizardtest {
namespace {

const char kFreeSpaceMessage[] = "磁盘剩余空间不足，确保磁盘剩余空间大于1.50GB，请更换目录或清理磁盘后重试";

TEST_F(DownloadPageTest, DefaultFolderIsProposedOnceAndKept) {
  ReachDownloadPage("Vellicor.zip", 1024);
  EXPECT_EQ(Text("EditFolder"), DownloadFolder().string());
  EXPECT_EQ(Text("TextDiskLack"), "");
  EXPECT_TRUE(Enabled("EditFolder") && Enabled("ButtonBrowse") && Enabled("ButtonDownload"));
  // Proposed only: nothing is created before the download.
  EXPECT_FALSE(std::filesystem::exists(DownloadFolder()));

  // Back on page 4 after another round, the folder shown stays, wherever the default would be now.
  Click("ButtonBack");
  support::TempFolder otherHome;
  search_.home = otherHome.path().string();
  window_->SetFolderSearch(search_);
  Click("ButtonInit");
  SettleRequests("/v1/cv", 2);
  FinishInitialisation();
  ASSERT_EQ(g_currentPage, PAGE_DOWNLOAD);
  EXPECT_EQ(Text("EditFolder"), DownloadFolder().string());
}

TEST_F(DownloadPageTest, WithoutAFolderThePromptShowsAndTheDownloadAsksForSpace) {
  search_.freeSpace = [](const std::string&) -> std::uint64_t { return 0; };
  ReachDownloadPage("Vellicor.zip", 1610612736);
  EXPECT_EQ(Text("EditFolder"), "请选择下载文件夹");
  Click("ButtonDownload");
  EXPECT_EQ(Text("TextDiskLack"), kFreeSpaceMessage);
  EXPECT_TRUE(Enabled("EditFolder") && Enabled("ButtonBrowse") && Enabled("ButtonDownload"));
  EXPECT_TRUE(server_.RequestsTo("/files/Vellicor.zip").empty());
}

TEST_F(DownloadPageTest, TheChooserReplacesTheFolderAndOnlyAChangeClearsTheMessage) {
  search_.freeSpace = [](const std::string&) -> std::uint64_t { return 0; };
  ReachDownloadPage("Vellicor.zip", 1610612736);
  Click("ButtonDownload");
  ASSERT_EQ(Text("TextDiskLack"), kFreeSpaceMessage);

  // Cancelled: nothing changes.
  host_->AnswerFolderChooser(std::nullopt);
  Click("ButtonBrowse");
  EXPECT_EQ(Text("EditFolder"), "请选择下载文件夹");
  EXPECT_EQ(Text("TextDiskLack"), kFreeSpaceMessage);

  // Another folder: shown, and the message goes.
  support::TempFolder chosen;
  host_->AnswerFolderChooser(chosen.path().string());
  Click("ButtonBrowse");
  EXPECT_EQ(Text("EditFolder"), chosen.path().string());
  EXPECT_EQ(Text("TextDiskLack"), "");

  // The same folder again: the message of a later check stays.
  Control("TextDiskLack")->SetText(kFreeSpaceMessage);
  Click("ButtonBrowse");
  EXPECT_EQ(Text("TextDiskLack"), kFreeSpaceMessage);
  EXPECT_EQ(host_->FolderChooserTitles(), std::vector<std::string>(3, "选择下载文件夹"));
}

TEST_F(DownloadPageTest, DownloadLandsInTheFolderWithItsProgressThenTheInstallPage) {
  std::string bytes(3 << 20, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 4096);
  ReachInstallPage("Vellicor.zip", bytes);
  EXPECT_EQ(testarchive::ReadBytes(DownloadFolder() / "Vellicor.zip"), bytes);
  EXPECT_EQ(Text("TextDownloadProgress"), "下载进度100%");
  EXPECT_EQ(Control<ui::CProgressUI>("DownloadProgress")->GetValue(), 100);
  EXPECT_TRUE(Visible("Page5"));
}

TEST_F(DownloadPageTest, FailedDownloadsEnableThePageAgain) {
  const support::Reply failures[] = {support::Reply::Json("<html>not here</html>", 404),
                                     support::Reply::Json("<html>broken</html>", 500)};
  ReachDownloadPage("Vellicor.zip", 1024);
  for (const support::Reply& failure : failures) {
    SCOPED_TRACE(failure.status);
    server_.Answer("/files/Vellicor.zip", failure);
    Click("ButtonDownload");
    EXPECT_FALSE(Enabled("ButtonDownload"));
    ASSERT_TRUE(PumpUntil([&] { return Text("TextDownloadProgress") == kDownloadFailed; }));
    const std::vector<std::string>& spoken = host_->NativeOf(*window_)->Announcements();
    ASSERT_FALSE(spoken.empty()) << "not spoken";
    EXPECT_EQ(spoken.back(), kDownloadFailed);
    EXPECT_TRUE(Enabled("EditFolder") && Enabled("ButtonBrowse") && Enabled("ButtonDownload"));
    EXPECT_EQ(g_currentPage, PAGE_DOWNLOAD);
    Control("TextDownloadProgress")->SetText("");
  }
}

TEST_F(DownloadPageTest, LeavingThePageStopsTheDownloadSilently) {
  ReachDownloadPage("Vellicor.zip", 4 << 20);
  // Half of the file, then silence: the transfer is still running when the player leaves.
  support::Reply half = support::Reply::File(std::string(2 << 20, 'x'));
  half.announcedLength = 4 << 20;
  server_.Answer("/files/Vellicor.zip", half);
  Click("ButtonDownload");
  ASSERT_TRUE(PumpUntil([&] { return Text("TextDownloadProgress") == "下载进度50%"; }));
  Click("ButtonBack");
  // The transfer notices at its next progress call, which libcurl makes about once a second.
  EXPECT_TRUE(PumpUntil([] { return platform::RunningWorkers() == 0; }));
  EXPECT_EQ(g_currentPage, PAGE_START);
  EXPECT_EQ(Text("TextDownloadProgress"), "下载进度50%");
  EXPECT_EQ(std::filesystem::file_size(DownloadFolder() / "Vellicor.zip"), std::uintmax_t{2} << 20);
}

}  // namespace
}  // namespace wizardtest
