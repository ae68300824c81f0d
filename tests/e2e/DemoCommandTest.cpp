// The README's demo command in its headless form, on the build that runs the tests.

#include <gtest/gtest.h>

#include <charconv>
#include <set>

#include "ChildProcess.h"
#include "DemoRun.h"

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

TEST(DemoCommandTest, HeadlessRunLeavesAScreenshotOfEveryPage) {
  const std::filesystem::path shots = ShotDir() / "demo";
  ChildProcess demo({"bash", DEMO_SCRIPT, "--headless", "--no-setup", "--build-dir", WIZARD_BUILD_DIR,
                     "--screenshots", shots.string()},
                    {}, (ShotDir() / "demo.log").string());
  ASSERT_EQ(demo.WaitForExit(std::chrono::seconds(280)), 0) << "see " << (ShotDir() / "demo.log");

  const std::vector<std::string> pages{
      "01-catalogue",        "01-catalogue-focus",    "02-dropbox",          "03-initialising",
      "04-payment",          "05-download",           "06-close-dialog",     "08-catalogue-150",
      "09-payment-150",      "10-service-dialog-150", "11-150-close-dialog", "11-150-coupon-dialog",
      "12-free-downloading", "13-free-unarchive",     "14-free-extracted",   "15-installer-install"};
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

}  // namespace
}  // namespace e2e
