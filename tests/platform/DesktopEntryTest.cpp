#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/Desktop.h"
#include "platform/DesktopEntry.h"
#include "support/TempFolder.h"

namespace {

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Points HOME and XDG_CONFIG_HOME at a temporary folder for one test.
class DesktopEntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("HOME", temp_.path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", (temp_.path() / "config").c_str(), 1);
  }
  void TearDown() override {
    setenv("HOME", savedHome_.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
  }

  void WriteUserDirs(const std::string& text) {
    std::filesystem::create_directories(temp_.path() / "config");
    std::ofstream(temp_.path() / "config" / "user-dirs.dirs") << text;
  }

  support::TempFolder temp_;
  std::string savedHome_ = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "/root";
};

TEST_F(DesktopEntryTest, DesktopFolderFollowsTheUserDirectories) {
  EXPECT_EQ(platform::DesktopFolder(), temp_.path() / "Desktop");
  WriteUserDirs(
      "# written by xdg-user-dirs-update\nXDG_DOWNLOAD_DIR=\"$HOME/下载\"\nXDG_DESKTOP_DIR=\"$HOME/桌面\"\n");
  EXPECT_EQ(platform::DesktopFolder(), temp_.path() / "桌面");
  WriteUserDirs("XDG_DESKTOP_DIR=\"/srv/desk\"\n");
  EXPECT_EQ(platform::DesktopFolder(), "/srv/desk");
}

TEST_F(DesktopEntryTest, EntryStartsTheExecutableFromWhereItRan) {
  WriteUserDirs("XDG_DESKTOP_DIR=\"$HOME/桌面\"\n");
  ASSERT_TRUE(platform::WriteDesktopEntry("Vellicor-安装向导", "/opt/games/VellicorSetup_ab12"));
  const std::filesystem::path entry = temp_.path() / "桌面" / "Vellicor-安装向导.desktop";
  std::string text = ReadAll(entry);
  EXPECT_NE(text.find("[Desktop Entry]\n"), std::string::npos);
  EXPECT_NE(text.find("\nType=Application\n"), std::string::npos);
  EXPECT_NE(text.find("\nName=Vellicor-安装向导\n"), std::string::npos);
  EXPECT_NE(text.find("\nExec=\"/opt/games/VellicorSetup_ab12\"\n"), std::string::npos) << text;
  struct stat info {};
  ASSERT_EQ(stat(entry.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0111, 0111u);

  // Running from a new place rewrites the entry to point there, and leaves no temporary file behind.
  ASSERT_TRUE(platform::WriteDesktopEntry("Vellicor-安装向导", "/home/p/Downloads/VellicorSetup"));
  text = ReadAll(entry);
  EXPECT_NE(text.find("\nExec=\"/home/p/Downloads/VellicorSetup\"\n"), std::string::npos) << text;
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp_.path() / "桌面"),
                          std::filesystem::directory_iterator()),
            1);
}

TEST_F(DesktopEntryTest, UnwritableDesktopFailsQuietly) {
  std::ofstream(temp_.path() / "Desktop") << "a file where the folder should be";
  EXPECT_FALSE(platform::WriteDesktopEntry("Vellicor-安装向导", "/opt/VellicorSetup"));
}

TEST(DesktopExecValueTest, PathsAreQuotedAndEscaped) {
  const struct {
    const char* path;
    const char* exec;
  } cases[] = {
      {"/opt/Vellicor Setup", "\"/opt/Vellicor Setup\""},
      {"/opt/a\"b", "\"/opt/a\\\\\"b\""},
      {"/opt/$HOME/`x`", "\"/opt/\\\\$HOME/\\\\`x\\\\`\""},
      {"/opt/a\\b", "\"/opt/a\\\\\\\\b\""},
      {"/opt/100%", "\"/opt/100%%\""},
      {"/opt/游戏/安装", "\"/opt/游戏/安装\""},
      {"/opt/a\nb", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(platform::DesktopExecValue(c.path), c.exec);
  }
}

TEST(WebLinkTest, OnlyHttpAndHttpsLinksOpen) {
  const struct {
    const char* url;
    bool web;
  } cases[] = {
      {"https://game.example/hot?id=1", true},
      {"HTTP://game.example/", true},
      {"http://127.0.0.1:8080/x", true},
      {"file:///etc/passwd", false},
      {"/usr/bin/xterm", false},
      {"javascript:alert(1)", false},
      {"https://", false},
      {"https:///path", false},
      {"https://a.example/ b", false},
      {"https://a.example/\n", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(platform::IsWebLink(c.url), c.web);
  }
}

}  // namespace
