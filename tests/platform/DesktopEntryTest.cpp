/*
 * Checks the writing of a desktop entry and its helpers: finding the desktop folder from the XDG
 * user-dirs file, writing a .desktop file whose Exec line starts the wizard's executable, and
 * recovering that executable's path from /proc/<pid>/exe even after it was replaced or removed.
 * The fixture points HOME and XDG_CONFIG_HOME into a temporary folder, so DesktopFolder and
 * WriteDesktopEntry read and write only there. TearDown puts HOME back from the value saved at
 * construction. Separate table tests fix the quoting of Exec values and which URLs count as web
 * links.
 */
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/Desktop.h"
#include "platform/DesktopEntry.h"
#include "platform/SystemInfo.h"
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
    // The final argument 1 overwrites any value already present.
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
  // Member initialisers run before SetUp changes HOME, so this keeps the caller's value, or
  // "/root" when HOME is unset.
  std::string savedHome_ = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "/root";
};

TEST_F(DesktopEntryTest, DesktopFolderFollowsTheUserDirectories) {
  // Without a user-dirs file, the desktop is $HOME/Desktop.
  EXPECT_EQ(platform::DesktopFolder(), temp_.path() / "Desktop");
  WriteUserDirs(
      "# written by xdg-user-dirs-update\nXDG_DOWNLOAD_DIR=\"$HOME/下载\"\nXDG_DESKTOP_DIR=\"$HOME/桌面\"\n");
  // Comment lines are skipped, $HOME is expanded, and only XDG_DESKTOP_DIR is used.
  EXPECT_EQ(platform::DesktopFolder(), temp_.path() / "桌面");
  WriteUserDirs("XDG_DESKTOP_DIR=\"/srv/desk\"\n");
  // An absolute value is taken as it stands.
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
  // All three execute bits are set on the entry.
  EXPECT_EQ(info.st_mode & 0111, 0111u);

  // Running from a new place rewrites the entry to point there, and leaves no temporary file behind.
  ASSERT_TRUE(platform::WriteDesktopEntry("Vellicor-安装向导", "/home/p/Downloads/VellicorSetup"));
  text = ReadAll(entry);
  EXPECT_NE(text.find("\nExec=\"/home/p/Downloads/VellicorSetup\"\n"), std::string::npos) << text;
  // Exactly one entry remains in the folder, the .desktop file, so the rewrite left no temporary
  // file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp_.path() / "桌面"),
                          std::filesystem::directory_iterator()),
            1);
}

// Starts a copy of sleep at path; its process id, or -1.
pid_t StartSleeper(const std::filesystem::path& path) {
  // Overwriting lets later calls start a new sleeper at a path used before.
  std::filesystem::copy_file("/bin/sleep", path, std::filesystem::copy_options::overwrite_existing);
  const std::string file = path.string();
  char* const argv[] = {const_cast<char*>(file.c_str()), const_cast<char*>("60"), nullptr};
  pid_t pid = -1;
  // The copy runs `sleep 60` with this process's environment, long enough to outlast each check.
  return posix_spawn(&pid, file.c_str(), nullptr, nullptr, argv, environ) == 0 ? pid : -1;
}

void Stop(pid_t pid) {
  kill(pid, SIGKILL);
  // The process is reaped after the kill so no zombie is left.
  waitpid(pid, nullptr, 0);
}

// An executable replaced while it runs (an update of the wizard) shows as "<path> (deleted)" in
// /proc/<pid>/exe; the desktop entry starts the file now at that path.
TEST_F(DesktopEntryTest, AReplacedExecutableIsStartedFromItsPath) {
  const std::filesystem::path setup = temp_.path() / "Vellicor Setup";
  const pid_t replaced = StartSleeper(setup);
  ASSERT_GT(replaced, 0);
  std::filesystem::copy_file("/bin/sleep", temp_.path() / "new");
  // Renaming over the running file replaces its directory entry, and the kernel then shows the old
  // image as "<path> (deleted)".
  std::filesystem::rename(temp_.path() / "new", setup);
  const std::filesystem::path link = "/proc/" + std::to_string(replaced) + "/exe";
  // Confirms the kernel's form of the link before testing ExecutablePathOf on it.
  ASSERT_EQ(std::filesystem::read_symlink(link), setup.string() + " (deleted)");
  const std::filesystem::path executable = platform::ExecutablePathOf(link);
  // The path is read while the process is alive, and only then is it stopped.
  Stop(replaced);
  EXPECT_EQ(executable, setup);
  ASSERT_TRUE(platform::WriteDesktopEntry("Vellicor-安装向导", executable));
  const std::string text = ReadAll(temp_.path() / "Desktop" / "Vellicor-安装向导.desktop");
  EXPECT_NE(text.find("\nExec=\"" + setup.string() + "\"\n"), std::string::npos) << text;

  // Removed and not replaced: the path it ran from all the same.
  const pid_t removed = StartSleeper(setup);
  ASSERT_GT(removed, 0);
  // Still " (deleted)" in the link, with no file at the path now; the suffix is removed all the
  // same.
  std::filesystem::remove(setup);
  EXPECT_EQ(platform::ExecutablePathOf("/proc/" + std::to_string(removed) + "/exe"), setup);
  Stop(removed);

  // A file whose name truly ends so, still in place, keeps its name.
  const std::filesystem::path oddName = temp_.path() / "Vellicor Setup (deleted)";
  const pid_t odd = StartSleeper(oddName);
  ASSERT_GT(odd, 0);
  EXPECT_EQ(platform::ExecutablePathOf("/proc/" + std::to_string(odd) + "/exe"), oddName);
  Stop(odd);

  // A link that cannot be read gives an empty path.
  EXPECT_EQ(platform::ExecutablePathOf(temp_.path() / "no such link"), "");
}

TEST_F(DesktopEntryTest, UnwritableDesktopFailsQuietly) {
  // A plain file named Desktop blocks the folder, so the write must fail without throwing.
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

// The scheme is matched without regard to case. A link is refused when its host is empty, when it
// contains a space or newline, or when its scheme is neither http nor https.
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
