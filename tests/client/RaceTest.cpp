// Workers racing the window, for the sanitizer builds above all: the window closed while every kind of
// request is in flight, and the player leaving the download and the install page while their worker runs,
// a hundred times each. Each ends with nothing running, nothing reported to a page left, and a last
// attempt that completes.

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "Dialogs.h"
#include "DownloadFixture.h"
#include "install/ArchiveMaker.h"
#include "platform/DetachedWorkers.h"
#include "service/CatalogueRequest.h"
#include "service/VersionRequest.h"

namespace wizardtest {
namespace {

using testarchive::File;
using testarchive::Folder;

constexpr int kPaymentChecks = 20;
constexpr int kRounds = 100;

const char kExtracted[] = "解压完成，打开下载文件夹开始游戏";

using RaceTest = DownloadPageTest;

TEST_F(RaceTest, WindowClosedWhileCatalogueVersionAndTwentyPaymentChecksAreInFlight) {
  OpenWizard(Catalogue(1, 0));
  server_.Answer("/v1/cv", support::Reply::Json(PaymentAnswer("ORD-1", "pay:1")));
  Click("ButtonInit");
  SettleRequests("/v1/cv", 1);
  FinishInitialisation();
  ASSERT_EQ(g_currentPage, PAGE_PAYMENT);

  // Every answer is held until the player confirms the quit, and then comes while the window goes.
  std::atomic<bool> release{false};
  const auto released = [&] { return release.load(); };
  server_.Handle("/v1/all", HeldAnswer(released, Envelope(Catalogue(2, 3))));
  server_.Handle("/v1/cv", HeldAnswer(released, PaymentAnswer("ORD-2", "pay:2")));
  server_.Handle("/v1/cp", HeldAnswer(released, CheckAnswer(2)));
  // The refresh and the timeout tile that would start these are not on this page; they start the same
  // workers.
  ASSERT_TRUE(service::StartCatalogueRequest());
  ASSERT_TRUE(service::StartVersionRequest(100, 0));
  ASSERT_TRUE(server_.WaitForRequests("/v1/all", 1));
  ASSERT_TRUE(server_.WaitForRequests("/v1/cv", 2));
  for (int i = 0; i < kPaymentChecks; ++i) host_->Advance(kPaymentPollPeriodMs);
  EXPECT_EQ(platform::RunningWorkers(), 2 + kPaymentChecks);

  bool confirmed = false;
  host_->At(100, [&] {
    release = true;
    ASSERT_NE(g_closeDialog, nullptr) << "the close button asks first";
    confirmed = host_->Click(*g_closeDialog, "ButtonOK");
  });
  // The coupon is offered only when the paid answer has not come first; declining it quits.
  host_->At(300, [&] {
    if (g_couponDialog != nullptr) {
      EXPECT_TRUE(host_->Click(*g_couponDialog, "ButtonClose"));
    }
  });
  Click("ButtonClose");
  EXPECT_TRUE(host_->PumpUntil([&] { return !window_->IsWindow(); }, 5000));
  EXPECT_TRUE(confirmed) << "the window went without the player confirming the quit";
  // As the shell does once the loop has ended.
  service::PublishMainWindow(nullptr);
  window_.reset();
  LetWorkersFinish();
  EXPECT_EQ(server_.RequestsTo("/v1/cp").size(), static_cast<std::size_t>(kPaymentChecks));
  EXPECT_TRUE(host_->PumpUntil([&] { return host_->WaitingTasks() == 0; }, 1000));
}

TEST_F(RaceTest, BackDuringADownloadAHundredTimes) {
  const std::string file(2 << 20, 'd');
  ASSERT_NO_FATAL_FAILURE(ReachDownloadPage("Vellicor.zip", file.size()));
  server_.Answer("/files/Vellicor.zip", support::Reply::File(file));
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    Click("ButtonDownload");
    // Half the rounds leave at once, half once the transfer has shown a percentage.
    if (round % 2 == 1) {
      ASSERT_TRUE(PumpUntil([&] { return Text("TextDownloadProgress").rfind("下载进度", 0) == 0; }));
    }
    Click("ButtonBack");
    ASSERT_TRUE(PumpUntil([] { return platform::RunningWorkers() == 0; }));
    ASSERT_EQ(g_currentPage, PAGE_START);
    ASSERT_TRUE(Visible("Page1"));
    Click("ButtonInit");
    SettleRequests("/v1/cv", static_cast<std::size_t>(round) + 2);
    FinishInitialisation();
    ASSERT_EQ(g_currentPage, PAGE_DOWNLOAD);
    ASSERT_TRUE(Enabled("ButtonDownload"));
  }
  Click("ButtonDownload");
  ASSERT_TRUE(PumpUntil([] { return g_currentPage == PAGE_INSTALL; })) << Text("TextDownloadProgress");
  LetWorkersFinish();
  EXPECT_EQ(testarchive::ReadBytes(DownloadFolder() / "Vellicor.zip"), file);
}

TEST_F(RaceTest, BackDuringAnExtractionAHundredTimes) {
  std::vector<testarchive::Entry> entries{Folder("Vellicor/")};
  for (int i = 0; i < 200; ++i) {
    entries.push_back(File("Vellicor/data" + std::to_string(i) + ".bin", std::string(4000, 'a' + i % 26)));
  }
  support::TempFolder made;
  ASSERT_TRUE(testarchive::WriteArchive(made.path() / "archive", testarchive::Format::kZip, entries));
  const std::string archive = testarchive::ReadBytes(made.path() / "archive");
  ASSERT_NO_FATAL_FAILURE(ReachInstallPage("Vellicor.zip", archive));
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    Click("ButtonUnArchive");
    if (round % 2 == 1) {
      ASSERT_TRUE(PumpUntil([&] { return Text("TextUnArchiveProgress").rfind("解压进度", 0) == 0; }));
    }
    Click("ButtonBack");
    ASSERT_TRUE(PumpUntil([] { return platform::RunningWorkers() == 0; }));
    ASSERT_EQ(g_currentPage, PAGE_START);
    EXPECT_TRUE(openedLinks_.empty());
    // Back to the install page the only way there is: the version, the download page, the download.
    Click("ButtonInit");
    SettleRequests("/v1/cv", static_cast<std::size_t>(round) + 2);
    FinishInitialisation();
    ASSERT_EQ(g_currentPage, PAGE_DOWNLOAD);
    Click("ButtonDownload");
    ASSERT_TRUE(PumpUntil([] { return g_currentPage == PAGE_INSTALL; })) << Text("TextDownloadProgress");
    LetWorkersFinish();
    ASSERT_TRUE(Enabled("ButtonUnArchive"));
  }
  Click("ButtonUnArchive");
  ASSERT_TRUE(PumpUntil([&] { return Text("TextUnArchiveProgress") == kExtracted; }));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(DownloadFolder() / "Vellicor"),
                          std::filesystem::directory_iterator()),
            200);
  EXPECT_EQ(openedLinks_,
            std::vector<std::string>{"open-folder " + (DownloadFolder() / "Vellicor").string()});
}

}  // namespace
}  // namespace wizardtest
