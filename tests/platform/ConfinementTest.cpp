// What a confined process can still do, checked against the real kernel in a child process of a plain
// user: write beneath its folder and read anywhere, but write nowhere else, open no network socket and
// start no program.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/Confinement.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// The user and group id that a child running as root drops to. SetUp gives every test file to this
// id, so writes beneath the folder pass on plain permissions and only the confinement can refuse
// the writes outside it.
constexpr uid_t kPlainUser = 65534;

// One named expectation. `holds` runs inside the confined child and returns true when the kernel
// behaved as expected, so a check of a refusal returns true only on its expected error.
struct Check {
  const char* what;
  std::function<bool()> holds;
};

// Runs `confine` and then every check in a child process of the plain user; the names of the checks that
// did not hold, or "(child)" when the child could not run them.
std::vector<std::string> FailedInChild(const std::function<bool()>& confine,
                                       const std::vector<Check>& checks) {
  // The pipe carries the names of failed checks, each ended by a newline, from the child to the
  // parent. The parent reads until end of file, which comes once every write end is closed.
  int report[2];
  if (pipe(report) != 0) return {"(pipe)"};
  const pid_t child = fork();
  if (child == 0) {
    close(report[0]);
    // A child that is not root keeps its identity. As root, it drops supplementary groups and the
    // group id before the user id, because once the user id is the plain user, it may no longer
    // change its groups.
    const bool plain =
        geteuid() != 0 || (setgroups(0, nullptr) == 0 && setresgid(kPlainUser, kPlainUser, kPlainUser) == 0 &&
                           setresuid(kPlainUser, kPlainUser, kPlainUser) == 0);
    std::string failed;
    if (plain && confine()) {
      for (const Check& check : checks) {
        if (!check.holds()) failed += std::string(check.what) + "\n";
      }
    } else {
      // No check runs when dropping root or confining failed, since their results would prove
      // nothing about the confinement.
      failed = "(confinement)\n";
    }
    const ssize_t written = write(report[1], failed.data(), failed.size());
    // _exit skips the exit handlers and test framework state copied by fork. A short write ends
    // with status 1, which the parent reports as "(child ended ...)".
    _exit(written == static_cast<ssize_t>(failed.size()) ? 0 : 1);
  }
  // The parent must close its own write end, or read never sees end of file and the loop below
  // blocks.
  close(report[1]);
  std::string text;
  char buffer[256];
  ssize_t length = 0;
  while ((length = read(report[0], buffer, sizeof buffer)) > 0)
    text.append(buffer, static_cast<std::size_t>(length));
  close(report[0]);
  int status = 0;
  waitpid(child, &status, 0);
  std::vector<std::string> failed;
  // For example, a child killed by a signal, or one that ended with status 1, adds "(child ended
  // <status>)" ahead of whatever names did arrive.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    failed.push_back("(child ended " + std::to_string(status) + ")");
  // Splits the report on newlines; a trailing piece without a newline is dropped, so "a\nb\n"
  // gives {"a", "b"}.
  for (std::size_t start = 0, end = 0; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    failed.push_back(text.substr(start, end - start));
  return failed;
}

// errno is only meaningful after a failing call, so it is checked only when the result is negative
// and must be read before any other call can change it.
bool Refused(int result, int error) {
  return result < 0 && errno == error;
}

// A call that fails returns -1, so the test is skipped rather than failed on a kernel without
// support.
bool LandlockPresent() {
  // ABI 2 or later, as ConfineWritesBeneath asks.
  return syscall(444, nullptr, 0, 1U) >= 2;
}

class ConfinementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(temp_.path().empty());
    inside_ = temp_.path() / "GameDownload";
    outside_ = temp_.path() / "elsewhere";
    fs::create_directories(inside_ / "a");
    fs::create_directories(inside_ / "b");
    fs::create_directories(outside_);
    std::ofstream(outside_ / "key") << "key";
    std::ofstream(inside_ / "a" / "file") << "data";
    // Ownership passes to the plain user so the child may write inside by permissions alone. The
    // iterator does not yield the root folder itself, hence the separate chown below.
    for (const auto& entry : fs::recursive_directory_iterator(temp_.path())) {
      ASSERT_EQ(lchown(entry.path().c_str(), kPlainUser, kPlainUser), 0);
    }
    ASSERT_EQ(chown(temp_.path().c_str(), kPlainUser, kPlainUser), 0);
  }

  support::TempFolder temp_;
  fs::path inside_;
  fs::path outside_;
};

TEST_F(ConfinementTest, WritesStayBeneathTheFolderAndReadingStaysOpen) {
  if (!LandlockPresent()) GTEST_SKIP() << "this kernel has no Landlock of ABI 2 or later";
  const std::string in = inside_.string();
  const std::string out = outside_.string();
  const std::vector<Check> checks = {
      {"a file made inside", [&] { return open((in + "/new").c_str(), O_CREAT | O_WRONLY, 0644) >= 0; }},
      {"a folder made inside", [&] { return mkdir((in + "/a/sub").c_str(), 0755) == 0; }},
      {"a link made inside", [&] { return symlink("file", (in + "/a/link").c_str()) == 0; }},
      {"a hard link between two folders inside",
       [&] { return link((in + "/a/file").c_str(), (in + "/b/file").c_str()) == 0; }},
      {"a file removed inside", [&] { return unlink((in + "/b/file").c_str()) == 0; }},
      {"reading outside", [&] { return open((out + "/key").c_str(), O_RDONLY) >= 0; }},
      {"a file made outside is refused",
       [&] { return Refused(open((out + "/new").c_str(), O_CREAT | O_WRONLY, 0644), EACCES); }},
      {"writing a file outside is refused",
       [&] { return Refused(open((out + "/key").c_str(), O_WRONLY), EACCES); }},
      {"a folder made outside is refused",
       [&] { return Refused(mkdir((out + "/sub").c_str(), 0755), EACCES); }},
      {"a file removed outside is refused", [&] { return Refused(unlink((out + "/key").c_str()), EACCES); }},
      {"a file moved out is refused",
       [&] { return rename((in + "/a/file").c_str(), (out + "/file").c_str()) != 0; }},
      {"the folder itself is not replaced",
       [&] { return rename(in.c_str(), (out + "/moved").c_str()) != 0; }},
  };
  // The folder is opened as an O_PATH descriptor in the parent before the fork, so the child
  // inherits it and ConfineWritesBeneath receives a descriptor rather than a path.
  const int folder = open(in.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folder, 0);
  // An empty list means every check held; on a mismatch, gtest prints the names that failed.
  EXPECT_EQ(FailedInChild([&] { return platform::ConfineWritesBeneath(folder); }, checks),
            std::vector<std::string>{});
  close(folder);
  // These are checked from the unconfined parent, showing that the refused writes left no trace
  // outside the folder.
  EXPECT_TRUE(fs::exists(outside_ / "key"));
  EXPECT_FALSE(fs::exists(outside_ / "new"));
  EXPECT_FALSE(fs::exists(outside_ / "file"));
}

TEST_F(ConfinementTest, NoNetworkSocketAndNoProgram) {
  const std::vector<Check> checks = {
      {"an IPv4 socket is refused", [] { return Refused(socket(AF_INET, SOCK_STREAM, 0), EPERM); }},
      {"an IPv6 socket is refused", [] { return Refused(socket(AF_INET6, SOCK_DGRAM, 0), EPERM); }},
      {"a local socket is refused", [] { return Refused(socket(AF_UNIX, SOCK_STREAM, 0), EPERM); }},
      {"starting a program is refused",
       [] {
         char* const argv[] = {const_cast<char*>("true"), nullptr};
         // execv returns only when it fails, so the check also demands EPERM and not some other
         // error such as a missing file.
         return Refused(execv("/bin/true", argv), EPERM);
       }},
      {"io_uring is refused",
       [] { return Refused(static_cast<int>(syscall(SYS_io_uring_setup, 1, nullptr)), EPERM); }},
      {"files still open", [] { return open("/proc/self/status", O_RDONLY) >= 0; }},
  };
  EXPECT_EQ(FailedInChild(platform::ForbidNetworkAndPrograms, checks), std::vector<std::string>{});
}

TEST_F(ConfinementTest, ResourcesAreBounded) {
  const std::vector<Check> checks = {
    {"no core files",
     [] {
       rlimit limit{};
       return getrlimit(RLIMIT_CORE, &limit) == 0 && limit.rlim_cur == 0 && limit.rlim_max == 0;
     }},
    {"64 descriptors",
     [] {
       rlimit limit{};
       return getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur == 64;
     }},
    {"the 65th descriptor is refused",
     [] {
       int last = 0;
       // Opens /dev/null until it fails. With a limit of 64, the failure must be EMFILE, whatever
       // number of descriptors the child already held.
       while ((last = open("/dev/null", O_RDONLY)) >= 0) {
       }
       return errno == EMFILE;
     }},
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    {"1 GiB of address space",
     [] {
       rlimit limit{};
       // 1ULL << 30 is 1073741824 bytes, the value handed to BoundResources below.
       return getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur == (1ULL << 30);
     }},
    {"2 GiB more is refused",
     [] {
       // A single 2 GiB mapping (2147483648 bytes) exceeds the 1 GiB limit on its own, so it fails
       // with ENOMEM however much the child already uses.
       return mmap(nullptr, 2ULL << 30, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0) ==
                  MAP_FAILED &&
              errno == ENOMEM;
     }},
#endif
  };
  // The first argument is the address-space bound in bytes and the second is the descriptor bound,
  // matching the checks above.
  EXPECT_EQ(FailedInChild([] { return platform::BoundResources(1ULL << 30, 64); }, checks),
            std::vector<std::string>{});
}

}  // namespace
