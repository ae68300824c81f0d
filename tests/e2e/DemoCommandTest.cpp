// The README's demo command in its headless forms, on X11 and on Wayland, on the build that runs the tests.

#include <gtest/gtest.h>

#include <charconv>
#include <set>
#include <sstream>

#include "ChildProcess.h"
#include "DemoRun.h"
#include "SkinLayouts.h"
#include "WizardNames.h"

namespace e2e {
namespace {

using demodriver::ChildProcess;
using demodriver::RunTool;

double StandardDeviation(const std::filesystem::path& png) {
  const auto text = RunTool({"identify", "-format", "%[fx:standard_deviation]", png.string()});
  double value = 0;
  if (!text || std::from_chars(text->data(), text->data() + text->size(), value).ec != std::errc()) return 0;
  return value;
}

std::string Signature(const std::filesystem::path& png) {
  return RunTool({"identify", "-format", "%#", png.string()}).value_or("");
}

// "PNG <width>x<height>" as the file's own header gives them.
std::string FormatAndSize(const std::filesystem::path& png) {
  return RunTool({"identify", "-format", "%m %wx%h", png.string()}).value_or("");
}

// The demo command with these options, into its own screenshots folder; its exit code.
std::optional<int> RunDemo(const std::string& option, const std::filesystem::path& shots) {
  ChildProcess demo({"bash", DEMO_SCRIPT, option, "--no-setup", "--build-dir", WIZARD_BUILD_DIR,
                     "--screenshots", shots.string()},
                    {}, (shots.string() + ".log"));
  return demo.WaitForExit(std::chrono::seconds(280));
}

// Every page's screenshot is there, none blank, no two alike.
void ExpectEveryPage(const std::filesystem::path& shots, const std::vector<std::string>& pages) {
  std::set<std::string> signatures;
  for (const std::string& page : pages) {
    const std::filesystem::path png = shots / (page + ".png");
    ASSERT_TRUE(std::filesystem::exists(png)) << png;
    EXPECT_GT(StandardDeviation(png), 0.05) << png << " is blank";
    signatures.insert(Signature(png));
  }
  EXPECT_EQ(signatures.size(), pages.size()) << "two pages have the same screenshot";
  EXPECT_TRUE(std::filesystem::exists(shots / "requests.jsonl"));
}

// The pages of the walk at 100 % and at 150 %, by their screenshots' names; on Wayland nothing can type
// into the window, so the keyboard's focus ring has no page there.
const std::vector<std::string> kPagesAt100{"01-catalogue",        "02-dropbox",        "03-initialising",
                                           "04-payment",          "05-download",       "06-close-dialog",
                                           "12-free-downloading", "13-free-unarchive", "14-free-extracted",
                                           "15-installer-install"};
const std::vector<std::string> kPagesAt150{"08-catalogue-150", "09-payment-150", "10-service-dialog-150",
                                           "11-150-close-dialog", "11-150-coupon-dialog"};

TEST(DemoCommandTest, HeadlessRunLeavesAScreenshotOfEveryPage) {
  const std::filesystem::path shots = ShotDir() / "demo";
  ASSERT_EQ(RunDemo("--headless", shots), 0) << "see " << shots << ".log";
  std::vector<std::string> pages = kPagesAt100;
  pages.insert(pages.end(), kPagesAt150.begin(), kPagesAt150.end());
  pages.push_back("01-catalogue-focus");
  ExpectEveryPage(shots, pages);
}

// The weston output is the main window's size, so each screenshot is the window (with its dialog) at
// the scale of its run.
TEST(DemoWaylandCommandTest, RunLeavesAScreenshotOfEveryPageAtTheWindowsSize) {
  const std::filesystem::path shots = ShotDir() / "demo-wayland";
  ASSERT_EQ(RunDemo("--wayland", shots), 0) << "see " << shots << ".log";
  std::vector<std::string> pages = kPagesAt100;
  pages.insert(pages.end(), kPagesAt150.begin(), kPagesAt150.end());
  ExpectEveryPage(shots, pages);

  const auto window = demodriver::SkinLayouts().WindowSize(wizardnames::kMainWindow.layout);
  ASSERT_TRUE(window);
  for (const auto& [names, scale] : {std::pair{kPagesAt100, 100}, std::pair{kPagesAt150, 150}}) {
    std::ostringstream expected;
    expected << "PNG " << window->x * scale / 100 << "x" << window->y * scale / 100;
    for (const std::string& page : names)
      EXPECT_EQ(FormatAndSize(shots / (page + ".png")), expected.str()) << page;
  }
}

}  // namespace
}  // namespace e2e
