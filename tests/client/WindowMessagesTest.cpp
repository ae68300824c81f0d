// The main window's reactions to the messages of the download and install workers, to a change of scale,
// and the shell's handling of a skin that is not a zip.

#include "Shell.h"
#include "WizardFixture.h"
#include "service/WorkerMessages.h"
#include "ui/Resources.h"
#include "ui/WindowChannel.h"
#include "ui/controls/ProgressUI.h"
#include "ui/controls/ScrollBarUI.h"
#include "ui/controls/VerticalLayoutUI.h"

namespace wizardtest {
namespace {

using WindowMessagesTest = WizardTest;

// The checks read the controls right after each send, with no pumping in between, so the window
// must have handled the message by the time SendThrough returns. Each percentage drives both the
// text and its bar: 42 gives "下载进度42%" and a bar value of 42.
TEST_F(WindowMessagesTest, ProgressTextsCarryThePercentage) {
  OpenWizard(Catalogue(1, 0));
  ui::WindowChannel& channel = *window_->GetChannel();
  service::SendThrough<MSG_DOWNLOAD_PROGRESS>(channel, {42});
  EXPECT_EQ(Control("TextDownloadProgress")->GetText(), "下载进度42%");
  EXPECT_EQ(Control<ui::CProgressUI>("DownloadProgress")->GetValue(), 42);
  service::SendThrough<MSG_EXTRACT_PROGRESS>(channel, {7});
  EXPECT_EQ(Control("TextUnArchiveProgress")->GetText(), "解压进度7%");
  EXPECT_EQ(Control<ui::CProgressUI>("UnArchiveProgress")->GetValue(), 7);
}

// Every control a failure should give back is disabled first, so an enabled control afterwards can
// only come from the failure message. A download failure gives back the folder edit, browse and
// download; an extraction failure gives back the other two.
TEST_F(WindowMessagesTest, FailuresEnableTheirControlsAgain) {
  OpenWizard(Catalogue(1, 0));
  ui::WindowChannel& channel = *window_->GetChannel();
  for (const char* name :
       {"EditFolder", "ButtonBrowse", "ButtonDownload", "ButtonUnArchive", "ButtonFolder"}) {
    Control(name)->SetEnabled(false);
  }
  service::SendThrough<MSG_DOWNLOAD_FAILED>(channel);
  EXPECT_TRUE(Control("EditFolder")->IsEnabled());
  EXPECT_TRUE(Control("ButtonBrowse")->IsEnabled());
  EXPECT_TRUE(Control("ButtonDownload")->IsEnabled());
  EXPECT_EQ(Control("TextDownloadProgress")->GetText(),
            "下载失败，请退出杀毒软件、检查网络连接、检查磁盘剩余空间、选择非系统文件夹");
  service::SendThrough<MSG_EXTRACT_FAILED>(channel);
  EXPECT_TRUE(Control("ButtonUnArchive")->IsEnabled());
  EXPECT_TRUE(Control("ButtonFolder")->IsEnabled());
  EXPECT_EQ(Control("TextUnArchiveProgress")->GetText(),
            "解压失败，请退出杀毒软件、检查磁盘剩余空间、打开下载文件夹自行解压");
}

// The table shows how the install page reads the file name: "Game.ZIP" counts as an archive
// despite the upper case, and "game.7z.exe" counts as one even though it ends in .exe. Plain
// "setup.exe" and a .sh file get the install button instead.
TEST_F(WindowMessagesTest, FinishedDownloadOpensTheInstallPageInTheFilesMode) {
  const struct {
    const char* filename;
    bool archive;
  } cases[] = {{"Game.ZIP", true},
               {"game.7z.exe", true},
               {"a.rar", true},
               {"setup.exe", false},
               {"VellicorSetup.sh", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.filename);
    OpenWizard(Catalogue(1, 0));
    server_.Answer("/v1/cv", support::Reply::Json(FreeAnswer(c.filename)));
    Click("ButtonInit");
    // The loopback server keeps its requests across the cases of this loop, so the wait is for one
    // more than it has already seen; a fixed count of 1 would return at once from the second case
    // on.
    SettleRequests("/v1/cv", server_.RequestsTo("/v1/cv").size() + 1);
    FinishInitialisation();
    ASSERT_EQ(g_currentPage, 4);
    service::SendThrough<MSG_DOWNLOAD_DONE>(*window_->GetChannel());
    EXPECT_EQ(g_currentPage, 5);
    EXPECT_TRUE(Visible("Page5"));
    EXPECT_EQ(Shown("ButtonUnArchive"), c.archive);
    EXPECT_EQ(Shown("ButtonInstall"), !c.archive);
    EXPECT_EQ(Control("TextMessage")->GetText(),
              c.archive ? "解压游戏前请退出杀毒软件，避免游戏被误拦截删除导致解压失败"
                        : "安装游戏前请退出杀毒软件，避免游戏被误拦截删除导致安装失败");
    // The window is unpublished and destroyed in the same order TearDown uses, so the next case's
    // OpenWizard starts from no window at all.
    service::PublishMainWindow(nullptr);
    window_.reset();
  }
}

// Twenty hot links make the list long enough to show a scroll bar. DPI 144 is 150% of 96, so the
// position scales by 150/100: 64 becomes 96.
TEST_F(WindowMessagesTest, HotListKeepsItsPlaceWhenTheScaleChanges) {
  OpenWizard(Catalogue(1, 20, 1));
  ui::CScrollBarUI* bar = Control<ui::CVerticalLayoutUI>("VLayoutHotList")->GetVerticalScrollBar();
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(bar->IsVisible());
  bar->SetScrollPos(64);
  ASSERT_EQ(bar->GetScrollPos(), 64);
  host_->SetWorkArea({0, 0, 2560, 1600});
  host_->SetDpi(144);
  EXPECT_EQ(window_->GetDPIObj().scale, 150);
  EXPECT_EQ(window_->GetDPIObj().previousScale, 100);
  EXPECT_EQ(bar->GetScrollPos(), 96);
}

// The bytes "MZ" and an empty span both fail the skin check. Running the wizard on them ends in
// the toolkit's error box for MainWindow.xml with exit code 1, and no main window is published.
TEST_F(WindowMessagesTest, SkinThatIsNotAZipEndsInTheToolkitsErrorBox) {
  const unsigned char notZip[] = {'M', 'Z', 0, 0};
  ui::SetResourceZip(notZip, 0);
  EXPECT_FALSE(LooksLikeSkinPackage({notZip, sizeof(notZip)}));
  EXPECT_FALSE(LooksLikeSkinPackage({}));
  RunWizard({notZip, sizeof(notZip)});
  const auto box = host_->LastErrorBox();
  ASSERT_TRUE(box.has_value());
  EXPECT_EQ(box->caption, "Duilib");
  EXPECT_EQ(box->text, "加载资源文件失败：MainWindow.xml");
  EXPECT_EQ(box->exitCode, 1);
  EXPECT_EQ(g_mainWindow, nullptr);
}

}  // namespace
}  // namespace wizardtest
