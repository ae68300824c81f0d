// The recorder stands in for the file manager: GIO's own default handler for a folder must be it.

#include <gtest/gtest.h>
#include <stdlib.h>

#include "ChildProcess.h"
#include "FolderRecorder.h"
#include "Polling.h"

namespace demodriver {
namespace {

class FolderRecorderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "demo-driver-recorder-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    home_ = dir_ / "home";
    work_ = dir_ / "work";
    std::filesystem::create_directories(home_);
    std::filesystem::create_directories(work_);
    // The recorder goes where these point; the process must not touch the real ones of whoever runs it.
    setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::filesystem::path dir_, home_, work_;
};

TEST_F(FolderRecorderTest, GioOpensFoldersWithTheRecorder) {
  const auto recorder = FolderRecorder::Install(home_, work_);
  ASSERT_TRUE(recorder);
  EXPECT_TRUE(std::filesystem::exists(dir_ / "data/applications/vellicor-demo-folder-recorder.desktop"));
  EXPECT_TRUE(std::filesystem::exists(dir_ / "config/mimeapps.list"));
  EXPECT_TRUE(recorder->Opened().empty());

  const std::filesystem::path folder = dir_ / "GameDownload" / "游戏 folder";
  std::filesystem::create_directories(folder);
  ASSERT_TRUE(RunTool({"env", "HOME=" + home_.string(), "gio", "open", folder.string()}));
  EXPECT_TRUE(WaitUntil([&] { return !recorder->Opened().empty(); }, std::chrono::seconds(30)));
  EXPECT_EQ(recorder->Opened(), std::vector<std::string>{folder.string()});
}

TEST_F(FolderRecorderTest, RefusesAWorkFolderThatWouldNeedQuoting) {
  for (const char* name : {"it's", "say \"hi\"", "a b", "$HOME", "back\\slash", "100%"}) {
    const std::filesystem::path work = dir_ / name;
    std::filesystem::create_directories(work);
    EXPECT_FALSE(FolderRecorder::Install(home_, work)) << name;
  }
}

}  // namespace
}  // namespace demodriver
