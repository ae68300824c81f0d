// The real screen reader, Orca, over the real demo wizard under Xvfb, against the real demo service: a
// blind player's walk by keyboard alone (keys pressed into the X server with xdotool), from the version
// box to the end of the extraction and the close dialog, checked against what Orca says at each step.

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "DemoRun.h"
#include "DemoWizard.h"
#include "OrcaRun.h"
#include "Polling.h"
#include "WizardNames.h"
#include "XWindows.h"

namespace e2e {
namespace {

using std::chrono::seconds;

class OrcaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(run_.ServiceReady()) << "the demo service did not start";
    // GTK loads its accessibility bridge unless told not to.
    unsetenv("NO_AT_BRIDGE");
    orca_ = std::make_unique<OrcaRun>(run_.WorkDir() / "orca");
    ASSERT_TRUE(orca_->Ready()) << "Orca did not start\n" << orca_->Output();
  }

  // There is no window manager: the test gives each new window the keyboard, as a desktop does.
  static bool GiveKeyboard(const demodriver::XWindow& window) {
    return demodriver::RunTool({"xdotool", "windowfocus", "--sync", std::to_string(window.id)}).has_value();
  }

  // Presses the keys (xdotool's names) on the window that has the keyboard, as a player does.
  static bool Press(const std::string& keys) {
    return demodriver::RunTool({"xdotool", "key", keys}).has_value();
  }

  // Presses the keys and waits until Orca has said `texts` in this order; the transcript of the step goes to
  // `said`.
  bool PressAndHear(const std::string& keys, const std::vector<std::string>& texts, std::string& said,
                    seconds bound = seconds(30)) {
    const std::size_t from = orca_->Count();
    const bool heard = Press(keys) && orca_->WaitToSayInOrder(from, texts, bound);
    said = orca_->Transcript(from);
    return heard;
  }

  // Presses Tab until Orca names the button `name`, at most `tabs` times; false when it never did.
  bool TabTo(const std::string& name, int tabs, std::string& said) {
    // What a Tab reaches is named with its role, after the echo "tab " and the group it enters, if any
    // ("热门游戏 panel.").
    const auto control = [](const std::string& s) {
      return s.ends_with(" push button.") || s.ends_with(" link.") || s.ends_with(" combo box.");
    };
    const std::size_t from = orca_->Count();
    for (int i = 0; i < tabs; ++i) {
      const std::size_t before = orca_->Count();
      if (!Press("Tab")) return false;
      const auto named = orca_->WaitFor(before, control, seconds(30));
      said = orca_->Transcript(from);
      if (!named) return false;
      if (orca_->Spoken()[*named] == name + " push button.") return true;
    }
    return false;
  }

  DemoRun run_;
  demodriver::SkinLayouts layouts_;
  std::unique_ptr<OrcaRun> orca_;
};

TEST_F(OrcaTest, ABlindPlayerBuysDownloadsExtractsAndIsAskedBeforeClosingByKeyboardAlone) {
  demodriver::DemoWizard wizard(layouts_, run_.Requests(), run_.WorkDir(), ShotDir());
  demodriver::WizardLaunch launch = run_.Wizard("wizard.log");
  launch.env.erase("NO_AT_BRIDGE");
  const std::size_t start = orca_->Count();
  ASSERT_TRUE(wizard.Start(launch)) << wizard.Failure();
  ASSERT_TRUE(GiveKeyboard(wizard.Main().x));

  // The version box, where the focus starts once the catalogue has come, with its version. (Orca names the
  // window first when it handles the window's activation before the focus.)
  ASSERT_TRUE(orca_->WaitToSayInOrder(start, {"选择游戏版本 combo box.", "免费体验版."}, seconds(60)))
      << orca_->Transcript(start);

  // The list opens on the chosen version (Orca may say "List with 3 items." first, or not); Down reaches the
  // paid one, Return takes it and closes the list.
  std::string said;
  EXPECT_TRUE(PressAndHear("alt+Down", {"选择游戏版本 combo box expanded", "免费体验版."}, said)) << said;
  EXPECT_TRUE(PressAndHear("Down", {"豪华版（含全部DLC）"}, said)) << said;
  EXPECT_TRUE(PressAndHear(
      "Return", {"选择游戏版本 combo box collapsed", "选择游戏版本 combo box.", "豪华版（含全部DLC）"}, said))
      << said;
  ASSERT_TRUE(PressAndHear("Tab", {"安装游戏 push button."}, said)) << said;

  // The payment page: the focus on its way back, its lines and code spoken as it shows; the scenario's
  // paid version is paid at its third check, which is spoken, and the download page comes with the focus
  // on its button. (Orca also reads the bars' values as they move; they are not checked.)
  EXPECT_TRUE(PressAndHear("Return",
                           {"返回首页 push button.",
                            "notification 豪华版（含全部DLC）\n价格：38 元\n请使用微信或支付宝扫码支付\n"
                            "支付成功后自动开始下载\n支付二维码.",
                            "notification 支付成功，马上跳转.", "下载游戏 push button."},
                           said, seconds(60)))
      << said;

  // The end of the download: the focus on the extraction's button, then the install page's message.
  EXPECT_TRUE(
      PressAndHear("Return",
                   {"解压游戏 push button.",
                    "notification 下载完成。解压游戏前请退出杀毒软件，避免游戏被误拦截删除导致解压失败."},
                   said, seconds(120)))
      << said;

  // The end of the extraction: the focus on the button that opens the download folder, and the outcome.
  EXPECT_TRUE(PressAndHear("Return",
                           {"打开下载文件夹 push button.", "notification 解压完成，打开下载文件夹开始游戏."},
                           said, seconds(120)))
      << said;

  // The hot list's links follow the page's controls, then the title buttons: the close button asks its
  // question in a dialog that opens on "取消".
  ASSERT_TRUE(TabTo("关闭", 10, said)) << said;
  const std::size_t closing = orca_->Count();
  ASSERT_TRUE(Press("Return"));
  std::vector<demodriver::XWindow> dialogs;
  ASSERT_TRUE(demodriver::WaitUntil(
      [&] {
        dialogs = demodriver::ViewableWindowsOfClass(wizardnames::kCloseDialog.windowClass);
        return !dialogs.empty();
      },
      seconds(30)))
      << "no close dialog";
  ASSERT_TRUE(GiveKeyboard(dialogs.front()));
  EXPECT_TRUE(orca_->WaitToSayInOrder(
      closing, {"温馨提示 dialog 确定退出Vellicor-安装向导？", "取消 push button."}, seconds(30)))
      << orca_->Transcript(closing);

  // "确定" ends the wizard: the player has paid, so no coupon is offered.
  EXPECT_TRUE(TabTo("确定", 5, said)) << said;
  ASSERT_TRUE(Press("Return"));
  EXPECT_EQ(wizard.Process().WaitForExit(seconds(60)), 0);
  std::cout << "Orca said:\n" << orca_->Transcript(start);
}

}  // namespace
}  // namespace e2e
