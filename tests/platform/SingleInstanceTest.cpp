#include <gio/gio.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>

#include "platform/SingleInstance.h"
#include "support/TempFolder.h"

namespace {

using platform::SingleInstance;

std::string PrivateFolderIn(const support::TempFolder& temp) {
  const std::string folder = (temp.path() / "run").string();
  mkdir(folder.c_str(), 0700);
  return folder;
}

TEST(SingleInstanceTest, SecondInstanceFindsTheLockTaken) {
  support::TempFolder temp;
  const std::string folder = PrivateFolderIn(temp);
  SingleInstance first("Quorvane-1", folder);
  SingleInstance second("Quorvane-1", folder);
  SingleInstance otherGame("Quorvane-2", folder);
  EXPECT_TRUE(first.IsFirst());
  EXPECT_FALSE(second.IsFirst());
  EXPECT_TRUE(otherGame.IsFirst());
}

TEST(SingleInstanceTest, SecondInstanceAsksTheFirstToPresentItself) {
  support::TempFolder temp;
  const std::string folder = PrivateFolderIn(temp);
  SingleInstance first("Quorvane-1", folder);
  int presented = 0;
  first.OnPresentRequest([&] { ++presented; });

  SingleInstance second("Quorvane-1", folder);
  ASSERT_FALSE(second.IsFirst());
  EXPECT_TRUE(second.AskFirstToPresent());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (presented == 0 && std::chrono::steady_clock::now() < deadline) {
    g_main_context_iteration(nullptr, FALSE);
  }
  EXPECT_EQ(presented, 1);
}

TEST(SingleInstanceTest, NobodyListeningMeansTheRequestIsNotDelivered) {
  support::TempFolder temp;
  const std::string folder = PrivateFolderIn(temp);
  SingleInstance first("Quorvane-1", folder);
  SingleInstance second("Quorvane-1", folder);
  EXPECT_FALSE(second.AskFirstToPresent());
}

// A runtime folder that others can enter is not used: the lock and socket go to a private one instead.
TEST(SingleInstanceTest, RuntimeFolderMustBeOursAlone) {
  support::TempFolder temp;
  const std::string shared = (temp.path() / "shared").string();
  ASSERT_EQ(mkdir(shared.c_str(), 0777), 0);
  chmod(shared.c_str(), 0777);
  const char* previousRuntime = std::getenv("XDG_RUNTIME_DIR");
  const std::string saved = previousRuntime != nullptr ? previousRuntime : "";
  setenv("XDG_RUNTIME_DIR", shared.c_str(), 1);
  setenv("TMPDIR", temp.path().c_str(), 1);

  const std::string chosen = platform::PrivateRuntimeDir("vellicor");
  EXPECT_NE(chosen, shared);
  struct stat info {};
  ASSERT_EQ(stat(chosen.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  // A link planted where the private folder would be is refused too.
  const std::string planted = (temp.path() / "planted").string();
  symlink(shared.c_str(), planted.c_str());
  std::filesystem::rename(planted, temp.path() / ("other-" + std::to_string(getuid())));
  EXPECT_EQ(platform::PrivateRuntimeDir("other"), "");

  unsetenv("TMPDIR");
  if (saved.empty()) {
    unsetenv("XDG_RUNTIME_DIR");
  } else {
    setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
  }
}

}  // namespace
