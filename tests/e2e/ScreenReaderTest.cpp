// The real demo wizard under Xvfb with the accessibility bus, read and driven through AT-SPI as a screen
// reader does (tests/e2e/screen_reader.py), against the real demo service.

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "DemoRun.h"
#include "DemoWizard.h"
#include "Polling.h"

namespace e2e {
namespace {

using std::chrono::seconds;

constexpr const char* kTitle = "Vellicor-安装向导";

// The script's output lines for the window of this accessible name, or nothing when it failed.
std::optional<std::vector<std::string>> ScreenReaderOf(const std::string& window,
                                                       const std::vector<std::string>& args, seconds bound) {
  std::vector<std::string> argv{"/usr/bin/python3", SCREEN_READER_SCRIPT, window};
  argv.insert(argv.end(), args.begin(), args.end());
  const std::optional<std::string> output = demodriver::RunTool(argv, bound);
  if (!output) return std::nullopt;
  std::vector<std::string> lines;
  std::istringstream in(*output);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The same for the main window.
std::optional<std::vector<std::string>> ScreenReader(const std::vector<std::string>& args, seconds bound) {
  return ScreenReaderOf(kTitle, args, bound);
}

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool Has(const std::vector<std::string>& lines, const std::string& start) {
  for (const std::string& line : lines) {
    if (line.rfind(start, 0) == 0) return true;
  }
  return false;
}

class ScreenReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(run_.ServiceReady()) << "the demo service did not start";
    // GTK loads its accessibility bridge unless told not to.
    unsetenv("NO_AT_BRIDGE");
  }

  DemoRun run_;
  demodriver::SkinLayouts layouts_;
};

TEST_F(ScreenReaderTest, TheTreeNamesThePageAndActionsInstallAndDownloadWithTheBarFollowing) {
  demodriver::DemoWizard wizard(layouts_, run_.Requests(), run_.WorkDir(), ShotDir());
  demodriver::WizardLaunch launch = run_.Wizard("wizard.log");
  launch.env.erase("NO_AT_BRIDGE");
  ASSERT_TRUE(wizard.Start(launch) && wizard.WaitForCatalogue()) << wizard.Failure();

  // The start page as a screen reader lists it: depth|role|name|states.
  const auto tree = ScreenReader({"tree"}, seconds(90));
  ASSERT_TRUE(tree) << "the accessible tree could not be read";
  std::string all;
  for (const std::string& line : *tree) all += line + "\n";
  EXPECT_TRUE(Has(*tree, std::string("0|frame|") + kTitle)) << all;
  EXPECT_TRUE(Has(*tree, "1|push button|最小化|showing,enabled,focusable")) << all;
  EXPECT_TRUE(Has(*tree, "1|push button|关闭|showing,enabled,focusable")) << all;
  EXPECT_TRUE(Has(*tree, "1|image|游戏图片|showing,enabled")) << all;
  EXPECT_TRUE(Has(*tree, "1|combo box|选择游戏版本|showing,enabled,focusable,focused"))
      << "the player starts at the version box\n"
      << all;
  EXPECT_TRUE(Has(*tree, "2|list||")) << all;
  EXPECT_TRUE(Has(*tree, "3|list item|")) << all;
  EXPECT_TRUE(Has(*tree, "1|push button|安装游戏|showing,enabled,focusable")) << all;
  EXPECT_FALSE(Has(*tree, "1|push button||")) << "an unnamed button\n" << all;

  // The window, given the keyboard as a desktop gives it to a window that shows, tells where its focus is,
  // as GTK's own windows do: a screen reader speaks the window, then that object.
  const auto keyboard =
      ScreenReader({"keyboard", std::to_string(wizard.Main().x.id), "选择游戏版本", "60"}, seconds(90));
  ASSERT_TRUE(keyboard) << "no focus event as the window took the keyboard";
  ASSERT_FALSE(keyboard->empty());
  EXPECT_EQ(keyboard->back(), "combo box|选择游戏版本");

  // The button named as ButtonInit's caption starts the version request of the chosen (first) version;
  // the focus events that follow end on the download page's own button, never on the title buttons.
  const auto focus = ScreenReader({"focus", "安装游戏", "下载游戏", "90"}, seconds(120));
  ASSERT_TRUE(focus) << "no focus event of the download button";
  std::string moves;
  for (const std::string& line : *focus) moves += line + "\n";
  ASSERT_FALSE(focus->empty());
  EXPECT_EQ(focus->back(), "push button|下载游戏") << moves;
  EXPECT_FALSE(Has(*focus, "push button|最小化") || Has(*focus, "push button|关闭")) << moves;
  ASSERT_TRUE(wizard.WaitForRequests("/v1/cv", 1, seconds(60))) << wizard.Failure() << "\n"
                                                                << ReadText(run_.WorkDir() / "wizard.log");
  ASSERT_TRUE(wizard.WaitForDownloadPage()) << wizard.Failure();

  // The download, pressed through its button; the bar's value climbs to 100 as the file arrives.
  const auto values = ScreenReader({"follow", "下载游戏", "下载进度", "120"}, seconds(150));
  ASSERT_TRUE(values) << "the download progress could not be followed";
  ASSERT_FALSE(values->empty());
  std::vector<int> numbers;
  std::string seen;
  for (const std::string& v : *values) {
    int number = -1;
    std::from_chars(v.data(), v.data() + v.size(), number);
    numbers.push_back(number);
    seen += v + " ";
  }
  EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end())) << seen;
  EXPECT_GE(numbers.front(), 0) << seen;
  EXPECT_GE(numbers.size(), 3u) << "the bar was seen at fewer than three values: " << seen;
  ASSERT_TRUE(wizard.Process().Running()) << "the wizard ended:\n" << ReadText(run_.WorkDir() / "wizard.log");
  EXPECT_TRUE(wizard.CloseThroughDialogs("")) << wizard.Failure();
}

// What is spoken where no focus moves, as notifications: the payment page's lines and code as it shows and
// its outcome, then the end of the download and the outcome of the extraction.
TEST_F(ScreenReaderTest, ThePaymentPageItsOutcomeAndTheEndsOfTheDownloadAndTheExtractionAreSpoken) {
  using Lines = std::vector<std::string>;
  demodriver::DemoWizard wizard(layouts_, run_.Requests(), run_.WorkDir(), ShotDir());
  demodriver::WizardLaunch launch = run_.Wizard("wizard.log");
  launch.env.erase("NO_AT_BRIDGE");
  ASSERT_TRUE(wizard.Start(launch) && wizard.WaitForCatalogue()) << wizard.Failure();

  // The scenario's paid version is paid at its third check.
  const auto payment =
      ScreenReader({"spoken", "120", "2", "choose:豪华版（含全部DLC）", "press:安装游戏"}, seconds(150));
  ASSERT_TRUE(payment) << "the payment page was not spoken\n" << ReadText(run_.WorkDir() / "wizard.log");
  EXPECT_EQ(
      *payment,
      (Lines{"豪华版（含全部DLC）/价格：38 元/请使用微信或支付宝扫码支付/支付成功后自动开始下载/支付二维码",
             "支付成功，马上跳转"}));
  ASSERT_TRUE(wizard.WaitForDownloadPage()) << wizard.Failure();

  const auto downloaded = ScreenReader({"spoken", "120", "1", "press:下载游戏"}, seconds(150));
  ASSERT_TRUE(downloaded) << "the end of the download was not spoken";
  EXPECT_EQ(*downloaded, Lines{"下载完成。解压游戏前请退出杀毒软件，避免游戏被误拦截删除导致解压失败"});
  const auto extracted = ScreenReader({"spoken", "120", "1", "press:解压游戏"}, seconds(150));
  ASSERT_TRUE(extracted) << "the end of the extraction was not spoken";
  EXPECT_EQ(*extracted, Lines{"解压完成，打开下载文件夹开始游戏"});
  ASSERT_TRUE(wizard.Process().Running()) << "the wizard ended:\n" << ReadText(run_.WorkDir() / "wizard.log");
  EXPECT_TRUE(wizard.CloseThroughDialogs("")) << wizard.Failure();
}

// The close dialog, opened through the main window's close button, is read as a modal dialog named by its
// caption with its question as the description and the focus on "取消", which closes it.
TEST_F(ScreenReaderTest, TheCloseDialogIsAModalDialogThatAsksItsQuestionWithTheFocusOnCancel) {
  demodriver::DemoWizard wizard(layouts_, run_.Requests(), run_.WorkDir(), ShotDir());
  demodriver::WizardLaunch launch = run_.Wizard("wizard.log");
  launch.env.erase("NO_AT_BRIDGE");
  ASSERT_TRUE(wizard.Start(launch) && wizard.WaitForCatalogue()) << wizard.Failure();

  ASSERT_TRUE(ScreenReader({"press", "关闭"}, seconds(60))) << "no press";
  const auto tree = ScreenReaderOf("温馨提示", {"tree"}, seconds(90));
  ASSERT_TRUE(tree) << "no accessible window named by the dialog's caption\n"
                    << ReadText(run_.WorkDir() / "wizard.log");
  std::string all;
  for (const std::string& line : *tree) all += line + "\n";
  ASSERT_FALSE(tree->empty());
  const std::string& window = tree->front();
  EXPECT_EQ(window.rfind("0|dialog|温馨提示|", 0), 0u) << all;
  EXPECT_NE(window.find("modal"), std::string::npos) << all;
  EXPECT_TRUE(window.ends_with("|确定退出Vellicor-安装向导？")) << all;
  EXPECT_TRUE(Has(*tree, "1|push button|取消|showing,enabled,focusable,focused")) << all;
  EXPECT_NE(std::find(tree->begin(), tree->end(), "1|push button|确定|showing,enabled,focusable"),
            tree->end())
      << "one focus only\n"
      << all;

  ASSERT_TRUE(ScreenReaderOf("温馨提示", {"press", "取消"}, seconds(60))) << "no press";
  ASSERT_TRUE(wizard.Process().Running()) << "the wizard ended:\n" << ReadText(run_.WorkDir() / "wizard.log");
  EXPECT_TRUE(wizard.CloseThroughDialogs("")) << wizard.Failure();
}

}  // namespace
}  // namespace e2e
