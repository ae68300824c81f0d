// The player's executable in a minimal Debian root that has only the GTK 3 stack: it finds the root's
// trust store by itself (no bundle is built in), shows the catalogue as the everyday build does, and
// downloads and extracts the free version. Runs as root (debootstrap, chroot, mounts).

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "ChildProcess.h"
#include "DefaultScenario.h"
#include "DemoRun.h"
#include "DemoWizard.h"
#include "FileChecks.h"
#include "FolderRecorder.h"
#include "Polling.h"
#include "SkinLayouts.h"

namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;

// The screenshots may differ as the skin's references may: by a few levels per channel, in a few pixels.
constexpr int kChannelTolerancePercent = 4;
constexpr int kMaxDifferingPixels = 8;

// The release under test comes from the test's command line (CTest passes it).
std::string g_release;

std::string ToolOutput(const std::vector<std::string>& argv) {
  const auto out = demodriver::RunTool(argv);
  return out ? *out : std::string("failed");
}

class PlayerRootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(geteuid(), 0u) << "the root tests need root (chroot, mounts)";
    ASSERT_TRUE(fs::exists(PLAYER_EXE)) << PLAYER_EXE << " is missing: run scripts/build-player.sh first";
    ASSERT_TRUE(run_.ServiceReady());
    root_ = fs::path(PLAYER_ROOTS) / ("test-" + g_release);
    const int prepared = std::system((std::string(TEST_ROOT_SCRIPT) + " prepare " + root_.string() + " " +
                                      DEMO_CA_BUNDLE + " " + PLAYER_EXE + " VellicorSetup-demo")
                                         .c_str());
    mounted_ = true;
    ASSERT_EQ(prepared, 0) << "see " << root_.string() << ".log";
    StartDisplay();
  }

  void TearDown() override {
    xvfb_.reset();
    if (mounted_) std::system((std::string(TEST_ROOT_SCRIPT) + " release " + root_.string()).c_str());
  }

  // Xvfb of the root, on a display of its own; the socket lies in the shared /tmp, so the driver's
  // tools and the everyday build reach it from outside.
  void StartDisplay() {
    int number = 70;
    while (fs::exists("/tmp/.X11-unix/X" + std::to_string(number)) ||
           fs::exists("/tmp/.X" + std::to_string(number) + "-lock"))
      ++number;
    const std::string display = ":" + std::to_string(number);
    xvfb_ = std::make_unique<demodriver::ChildProcess>(
        std::vector<std::string>{"chroot", root_.string(), "Xvfb", display, "-screen", "0", "1920x1080x24",
                                 "-nolisten", "tcp", "-noreset", "-ac"},
        std::map<std::string, std::string>{}, (run_.WorkDir() / "xvfb.log").string());
    ASSERT_TRUE(demodriver::WaitUntil(
        [&] { return fs::exists("/tmp/.X11-unix/X" + std::to_string(number)) || !xvfb_->Running(); },
        seconds(30)));
    ASSERT_TRUE(xvfb_->Running()) << "Xvfb did not start in the root";
    setenv("DISPLAY", display.c_str(), 1);
    display_ = display;
  }

  demodriver::WizardLaunch Player(const std::string& logName) const {
    // Nothing of this machine's environment: the root's own libraries, fonts and trust store.
    return demodriver::WizardLaunch{
        {"chroot", root_.string(), "/usr/bin/env", "-i", "PATH=/usr/bin:/bin", "DISPLAY=" + display_,
         "HOME=" + run_.Home().string(), "XDG_RUNTIME_DIR=" + PlayerRuntime().string(), "GDK_BACKEND=x11",
         "NO_AT_BRIDGE=1", "LANG=C.UTF-8", "dbus-run-session", "--", "/opt/vellicor/VellicorSetup-demo"},
        {},
        run_.WorkDir() / logName};
  }

  // A runtime folder of its own: the everyday build's lock and socket must not make it a second instance.
  fs::path PlayerRuntime() const {
    const fs::path runtime = run_.WorkDir() / "runtime-player";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    return runtime;
  }

  // What the player wrote, for the failure message.
  std::string PlayerLog() const {
    std::ifstream in(run_.WorkDir() / "player.log");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::string RequestPaths() const {
    std::string paths;
    for (const auto& request : run_.Requests().All()) paths += " " + request.path;
    return paths;
  }

  demodriver::DemoWizard Wizard() {
    return demodriver::DemoWizard(layouts_, run_.Requests(), run_.WorkDir(), e2e::ShotDir());
  }

  e2e::DemoRun run_;
  demodriver::SkinLayouts layouts_;
  fs::path root_;
  bool mounted_ = false;
  std::unique_ptr<demodriver::ChildProcess> xvfb_;
  std::string display_;
};

TEST_F(PlayerRootTest, FindsTheStoreShowsTheCatalogueAsTheEverydayBuildAndExtractsTheFreeVersion) {
  const std::string everydayShot = "player-" + g_release + "-everyday-page1";
  const std::string playerShot = "player-" + g_release + "-page1";
  Json::Value everydayCatalogueRequest;
  {
    auto everyday = Wizard();
    ASSERT_TRUE(everyday.Start(run_.Wizard("everyday.log")) && everyday.RequireScale(100) &&
                everyday.WaitForCatalogue() && everyday.Shot(everydayShot) &&
                everyday.CloseThroughDialogs(""))
        << everyday.Failure();
    everydayCatalogueRequest = run_.Requests().LastBody("/v1/all");
  }

  const auto recorder = demodriver::FolderRecorder::Install(run_.Home(), run_.WorkDir());
  ASSERT_TRUE(recorder.has_value());
  auto player = Wizard();
  ASSERT_TRUE(player.Start(Player("player.log")) && player.RequireScale(100)) << player.Failure();
  ASSERT_TRUE(player.WaitForRequests("/v1/all", 1, seconds(60)) && player.WaitForCatalogue() &&
              player.Shot(playerShot))
      << player.Failure() << "\n"
      << PlayerLog();
  EXPECT_EQ(run_.Requests().LastBody("/v1/all"), everydayCatalogueRequest);

  const fs::path shots = e2e::ShotDir();
  const std::string differing = ToolOutput(
      {"compare", "-metric", "AE", "-fuzz", std::to_string(kChannelTolerancePercent) + "%",
       (shots / (everydayShot + ".png")).string(), (shots / (playerShot + ".png")).string(), "null:"});
  EXPECT_LE(std::atof(differing.c_str()), kMaxDifferingPixels)
      << "page 1 differs from the everyday build's in " << differing << " pixels";

  using demodriver::kFreeVersion;
  using demodriver::kScenarioVersions;
  const fs::path downloads = run_.Home() / "GameDownload";
  ASSERT_TRUE(player.OpenVersionList(kScenarioVersions) &&
              player.PickVersion(kFreeVersion.row, kScenarioVersions) && player.StartVersion(1) &&
              player.WaitForDownloadPage() && player.Download("", "ButtonUnArchive") &&
              player.ExtractUntilOpened(*recorder, downloads / kFreeVersion.gameFolder))
      << player.Failure() << "\n"
      << PlayerLog()
      << (player.ShotWithDialog("player-" + g_release + "-failure") ? "(screenshot taken)" : "");
  EXPECT_TRUE(demodriver::SameBytes(downloads / kFreeVersion.file,
                                    fs::path(DEMO_CA_BUNDLE).parent_path() / "files" / kFreeVersion.file));
  const fs::path expected = run_.WorkDir() / "expected";
  fs::create_directories(expected);
  ASSERT_TRUE(demodriver::RunTool({"env", "LC_ALL=C.UTF-8", "bsdtar", "-xf",
                                   (downloads / kFreeVersion.file).string(), "-C", expected.string()}));
  EXPECT_TRUE(demodriver::HoldsTree(downloads, expected));
  EXPECT_TRUE(player.CloseThroughDialogs("")) << player.Failure() << "; requests:" << RequestPaths();
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s RELEASE (a Debian code name)\n", argv[0]);
    return 2;
  }
  g_release = argv[1];
  return RUN_ALL_TESTS();
}
