// The extraction in its child process: the same tree as in this process, a crash or a stop of the child is
// a failed extraction, and the mode refuses to run without its progress pipe, archive and folder.

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ArchiveMaker.h"
#include "ExtractionFixture.h"
#include "FolderTree.h"
#include "install/Extraction.h"
#include "install/ExtractionChild.h"
#include "install/ExtractionZygote.h"
#include "install/PlacedSpawn.h"
#include "install/UniqueFd.h"
#include "polling/PollUntil.h"
#include "support/TempFolder.h"

namespace testarchive {
namespace {

namespace fs = std::filesystem;

// The trees are compared with their files' times, so a copy keeps the original's.
void CopyWithItsTime(const fs::path& from, const fs::path& to) {
  fs::copy_file(from, to);
  fs::last_write_time(to, fs::last_write_time(from));
}

class ExtractionChildTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(temp_.path().empty());
    fs::create_directories(inChild_);
    fs::create_directories(here_);
    ASSERT_TRUE(WriteArchive(inChild_ / "game.zip", Format::kZip,
                             {Folder("game"), File("game/a.txt", std::string(300000, 'a')),
                              File("game/b.bin", NoiseBytes(2 << 20, 7)), Symlink("game/c", "a.txt")}));
    CopyWithItsTime(inChild_ / "game.zip", here_ / "game.zip");
    folder_ = install::HeldFolder::Open(inChild_.string());
    ASSERT_TRUE(folder_);
  }

  bool ExtractInChild(const std::string& name, const install::ProgressSink& sink,
                      const std::string& program = WIZARD_EXTRACTION_CHILD) {
    return install::ExtractInChild(program, *folder_, name, sink);
  }
  void TearDown() override { unsetenv("WIZARD_TEST_CHILD_CRASH"); }

  support::TempFolder temp_;
  fs::path inChild_ = temp_.path() / "child";
  fs::path here_ = temp_.path() / "here";
  std::shared_ptr<const install::HeldFolder> folder_;
};

TEST_F(ExtractionChildTest, TheChildMakesTheSameTreeAndReportsRisingPercentagesUpToAHundred) {
  std::vector<int> percents;
  ASSERT_TRUE(ExtractInChild("game.zip", [&](int p) {
    if (percents.empty() || percents.back() != p) percents.push_back(p);
    return true;
  }));
  ASSERT_TRUE(install::ExtractArchive((here_ / "game.zip").string(), here_.string(), ToTheEnd));
  EXPECT_EQ(ListTree(inChild_), ListTree(here_));
  ASSERT_FALSE(percents.empty());
  EXPECT_EQ(percents.back(), 100);
  EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
}

TEST_F(ExtractionChildTest, ACrashInTheChildIsAFailedExtraction) {
  setenv("WIZARD_TEST_CHILD_CRASH", "1", 1);
  EXPECT_FALSE(ExtractInChild("game.zip", ToTheEnd));
  EXPECT_EQ(ListTree(inChild_).size(), 1u);
}

TEST_F(ExtractionChildTest, ASinkThatStopsEndsTheChildAndTheExtractionFails) {
  int asked = 0;
  EXPECT_FALSE(ExtractInChild("game.zip", [&](int) {
    ++asked;
    return false;
  }));
  EXPECT_EQ(asked, 1);
}

TEST_F(ExtractionChildTest, AMissingProgramOrArchiveFails) {
  EXPECT_FALSE(ExtractInChild("game.zip", ToTheEnd, (temp_.path() / "none").string()));
  EXPECT_FALSE(ExtractInChild("none.zip", ToTheEnd));
  // The archive is opened by its name in the held folder, which a path does not leave.
  EXPECT_FALSE(ExtractInChild((inChild_ / "game.zip").string(), ToTheEnd));
  EXPECT_FALSE(ExtractInChild("../here/game.zip", ToTheEnd));
  EXPECT_EQ(ListTree(inChild_).size(), 1u);
}

TEST_F(ExtractionChildTest, TheModeWithoutItsPipeExtractsNothing) {
  std::string program = WIZARD_EXTRACTION_CHILD;
  std::string argument = install::kExtractionArgument;
  std::string archive = "game.zip";
  char* argv[] = {program.data(), argument.data(), archive.data(), nullptr};
  // Descriptors 3 to 5 of the child are nothing, or whatever this process holds there without
  // close-on-exec: never a pipe, archive and folder of the wizard's.
  pid_t child = -1;
  ASSERT_EQ(posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, environ), 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(ListTree(inChild_).size(), 1u);
}

// The zygote mode ends at once, extracting nothing, when it is not started by its parent as the wizard
// starts it.
TEST_F(ExtractionChildTest, TheZygoteModeNotStartedByItsParentEndsAtOnce) {
  const std::string ours = std::to_string(getpid());
  const std::vector<std::vector<std::string>> cases = {{}, {"x"}, {"1"}, {ours + "0"}, {ours, "more"}};
  for (const std::vector<std::string>& extra : cases) {
    std::vector<std::string> arguments = {WIZARD_EXTRACTION_CHILD, install::kZygoteArgument};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    const pid_t child = install::SpawnPlaced(WIZARD_EXTRACTION_CHILD, arguments, {});
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << arguments.size() << " arguments";
  }
  EXPECT_EQ(ListTree(inChild_).size(), 1u);
}

// The children of process `pid` (its main thread's).
std::vector<pid_t> ChildrenOf(pid_t pid) {
  std::ifstream list("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
  std::vector<pid_t> children;
  for (pid_t child; list >> child;) children.push_back(child);
  return children;
}

// Whether process `pid`, not a child of ours, has ended with all its threads (a sanitizer may give it one
// of its own), so that its descriptors are closed: it is a zombie without other threads, or gone.
bool HasEnded(pid_t pid) {
  const std::string proc = "/proc/" + std::to_string(pid);
  std::ifstream status(proc + "/stat");
  std::string skipped;
  char state = 'Z';
  // The name in parentheses may hold spaces; the state follows its closing one.
  std::getline(status, skipped, ')');
  status >> state;
  std::error_code error;
  std::size_t threads = 0;
  for (auto task = fs::directory_iterator(proc + "/task", error); !error && task != fs::directory_iterator();
       task.increment(error))
    ++threads;
  return (state == 'Z' || state == 'X') && threads <= 1;
}

// Copies of the sockets process `pid` (a child of ours) holds, taken from it as a child it forks holds
// them for a moment after fork.
std::vector<install::UniqueFd> CopiesOfSockets(pid_t pid) {
  std::vector<install::UniqueFd> copies;
  const install::UniqueFd process(static_cast<int>(syscall(SYS_pidfd_open, pid, 0)));
  std::error_code error;
  for (auto fd = fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error);
       !error && fd != fs::directory_iterator(); fd.increment(error)) {
    std::error_code unreadable;
    if (fs::read_symlink(fd->path(), unreadable).string().starts_with("socket:")) {
      const int number = std::stoi(fd->path().filename().string());
      copies.emplace_back(static_cast<int>(syscall(SYS_pidfd_getfd, process.get(), number, 0)));
    }
  }
  return copies;
}

// In a child of the test process, so that the zygote ends with it: a zygote is started once, and not from
// a program that does not exist; its children extract without any program being started for them (the
// one named does not exist), a crash of one of them is a failed extraction, a stop ends one, and the
// zygote serves the next each time, also when the child it made ready beforehand was killed. Once the
// zygote is gone the program is started again, also for a request that reached the zygote's socket while
// a child just forked still held it.
TEST_F(ExtractionChildTest, TheZygotesChildrenExtractFailOnACrashStopWhenAskedAndServeTheNext) {
#if defined(__SANITIZE_THREAD__)
  // ThreadSanitizer gives forked processes threads of its own and takes over their signals, which changes
  // when a killed process lets go of its descriptors; the processes' protocol is checked in the other builds.
  GTEST_SKIP() << "process-level test, run without ThreadSanitizer";
#endif
  enum : int {
    kDone,
    kNoZygote,
    kFailedThrough,
    kCrashNotFailed,
    kStopNotFailed,
    kNoSpare,
    kNoCopies,
    kNoFallback,
    kNoSecondFallback
  };
  ASSERT_TRUE(
      WriteArchive(inChild_ / "big.zip", Format::kZip, {File("big/zeros.bin", std::string(64 << 20, '\0'))}));
  CopyWithItsTime(inChild_ / "big.zip", here_ / "big.zip");
  const std::string none = (temp_.path() / "none").string();
  EXPECT_EQ(InChild([&] {
              if (install::StartExtractionZygote(none) || !ChildrenOf(getpid()).empty())
                return int{kNoZygote};
              if (!install::StartExtractionZygote(WIZARD_EXTRACTION_CHILD)) return int{kNoZygote};
              if (!install::StartExtractionZygote(WIZARD_EXTRACTION_CHILD)) return int{kNoZygote};
              const std::vector<pid_t> zygote = ChildrenOf(getpid());
              if (zygote.size() != 1) return int{kNoZygote};
              if (!ExtractInChild("game.zip", ToTheEnd, none)) return int{kFailedThrough};
              // Killed at its first percentage, with most of 64 MiB still to write.
              bool crashed = false;
              const bool crashedExtracted = ExtractInChild(
                  "big.zip",
                  [&](int) {
                    for (const pid_t child : ChildrenOf(zygote[0]))
                      crashed = kill(child, SIGSEGV) == 0 || crashed;
                    return true;
                  },
                  none);
              if (crashedExtracted || !crashed) return int{kCrashNotFailed};
              fs::remove_all(inChild_ / "big");
              if (ExtractInChild(
                      "game.zip", [](int) { return false; }, none))
                return int{kStopNotFailed};
              if (!ExtractInChild("game.zip", ToTheEnd, none)) return int{kFailedThrough};
              // Between extractions the zygote's one child is the spare it made ready for the next.
              const auto oneSpare = [&] { return ChildrenOf(zygote[0]).size() == 1; };
              if (!polling::PollUntil(oneSpare, std::chrono::seconds(20))) return int{kNoSpare};
              const pid_t spare = ChildrenOf(zygote[0])[0];
              kill(spare, SIGKILL);
              if (!polling::PollUntil([&] { return HasEnded(spare); }, std::chrono::seconds(20)))
                return int{kNoSpare};
              if (!ExtractInChild("game.zip", ToTheEnd, none)) return int{kFailedThrough};
              std::vector<install::UniqueFd> copies = CopiesOfSockets(zygote[0]);
              if (copies.empty() || !std::ranges::all_of(copies, [](const auto& copy) { return bool(copy); }))
                return int{kNoCopies};
              kill(zygote[0], SIGKILL);
              waitpid(zygote[0], nullptr, 0);
              // The request is sent while the copies hold the zygote's socket; they go before it is read.
              const bool fellBack = ExtractInChild("game.zip", [&](int) {
                copies.clear();
                return true;
              });
              if (!fellBack) return int{kNoFallback};
              return ExtractInChild("game.zip", ToTheEnd) ? int{kDone} : int{kNoSecondFallback};
            }),
            kDone);
  ASSERT_TRUE(install::ExtractArchive((here_ / "game.zip").string(), here_.string(), ToTheEnd));
  EXPECT_EQ(ListTree(inChild_), ListTree(here_));
}

}  // namespace
}  // namespace testarchive
