#include <gio/gio.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/ActivationToken.h"
#include "platform/SingleInstance.h"
#include "polling/PollUntil.h"
#include "support/TempFolder.h"

namespace {

using platform::SingleInstance;

std::string PrivateFolderIn(const support::TempFolder& temp) {
  const std::string folder = (temp.path() / "run").string();
  mkdir(folder.c_str(), 0700);
  return folder;
}

// A client socket connected to the instance socket in folder, or -1; nonBlocking makes a full queue fail
// at once instead of waiting.
int ConnectRaw(const std::string& folder, bool nonBlocking) {
  const std::string path = folder + "/Quorvane-1.sock";
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | (nonBlocking ? SOCK_NONBLOCK : 0), 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) return fd;
  close(fd);
  return -1;
}

// Waits for a child process at most boundSeconds, then ends it; its exit code, or -1 when it had to be ended.
int ExitCodeWithin(pid_t child, int boundSeconds) {
  int status = 0;
  if (!polling::PollUntil([&] { return waitpid(child, &status, WNOHANG) != 0; },
                          std::chrono::seconds(boundSeconds), std::chrono::milliseconds(20))) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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

// Runs the default main context until count tokens have arrived or boundSeconds have passed.
bool WaitForTokens(const std::vector<std::string>& tokens, std::size_t count, int boundSeconds = 10) {
  polling::TurnUntil([&] { return tokens.size() >= count; }, std::chrono::seconds(boundSeconds),
                     [] { g_main_context_iteration(nullptr, FALSE); });
  return tokens.size() == count;
}

// The second start's activation token travels to the first, which presents its window with it.
TEST(SingleInstanceTest, SecondInstanceAsksTheFirstToPresentItselfWithItsToken) {
  support::TempFolder temp;
  const std::string folder = PrivateFolderIn(temp);
  SingleInstance first("Quorvane-1", folder);
  std::vector<std::string> tokens;
  first.OnPresentRequest([&](const std::string& token) { tokens.push_back(token); });

  SingleInstance second("Quorvane-1", folder);
  ASSERT_FALSE(second.IsFirst());
  const std::string longest(platform::kMaxActivationTokenLength, 'k');
  const std::string tooLong(platform::kMaxActivationTokenLength + 1, 'k');
  const std::string sent[] = {"mutter-4242-wizard_TIME1234567", "", longest, "two words", tooLong};
  const std::string arrived[] = {"mutter-4242-wizard_TIME1234567", "", longest, "", ""};
  for (std::size_t i = 0; i < std::size(sent); ++i) {
    EXPECT_TRUE(second.AskFirstToPresent(sent[i]));
    ASSERT_TRUE(WaitForTokens(tokens, i + 1));
    EXPECT_EQ(tokens[i], arrived[i]) << i;
  }
}

// A request's message comes from another process: only a whole line of token characters is a token, and
// the window still comes forward without one.
TEST(SingleInstanceTest, AHostileMessagePresentsWithoutAToken) {
  support::TempFolder temp;
  const std::string folder = PrivateFolderIn(temp);
  SingleInstance first("Quorvane-1", folder);
  std::vector<std::string> tokens;
  first.OnPresentRequest([&](const std::string& token) { tokens.push_back(token); });

  const struct {
    std::string message;
    std::string token;
  } cases[] = {
      {"x11:host;1234;5678\n", "x11:host;1234;5678"},
      {"ended-by-close", "ended-by-close"},
      {"first\nsecond\n", "first"},
      {"", ""},
      {"\n", ""},
      {"tab\tin\n", ""},
      {"bell\x07\n", ""},
      {std::string("nul\0in\n", 7), ""},
      {"caf\xc3\xa9\n", ""},
      {std::string(platform::kMaxActivationTokenLength + 1, 'k') + "\n", ""},
      {std::string(100000, 'k'), ""},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const int fd = ConnectRaw(folder, false);
    ASSERT_GE(fd, 0);
    // Whatever does not fit the socket's buffer at once is left out: the first wizard reads what it needs.
    send(fd, cases[i].message.data(), cases[i].message.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    shutdown(fd, SHUT_WR);
    ASSERT_TRUE(WaitForTokens(tokens, i + 1)) << i;
    close(fd);
    EXPECT_EQ(tokens[i], cases[i].token) << i;
  }
}

// A peer that connects and says nothing neither holds the first wizard up nor keeps others out; its
// request ends without a token after a bounded wait.
TEST(SingleInstanceTest, ASilentPeerHoldsNobodyUp) {
  support::TempFolder temp;
  const std::string folder = PrivateFolderIn(temp);
  SingleInstance first("Quorvane-1", folder);
  std::vector<std::string> tokens;
  first.OnPresentRequest([&](const std::string& token) { tokens.push_back(token); });

  const int silent = ConnectRaw(folder, false);
  ASSERT_GE(silent, 0);
  SingleInstance second("Quorvane-1", folder);
  EXPECT_TRUE(second.AskFirstToPresent("after-the-silent-one"));
  ASSERT_TRUE(WaitForTokens(tokens, 1));
  EXPECT_EQ(tokens[0], "after-the-silent-one");
  ASSERT_TRUE(WaitForTokens(tokens, 2));
  EXPECT_EQ(tokens[1], "");
  close(silent);
}

TEST(SingleInstanceTest, NobodyListeningMeansTheRequestIsNotDelivered) {
  support::TempFolder temp;
  const std::string folder = PrivateFolderIn(temp);
  SingleInstance first("Quorvane-1", folder);
  SingleInstance second("Quorvane-1", folder);
  EXPECT_FALSE(second.AskFirstToPresent());
}

// The first wizard is busy (its run report at exit, say): its main loop takes no connections, and once
// its queue is full a connect would wait for room without end. The second start gives up in a second or
// two; a hang shows as a child that has to be ended after ten.
TEST(SingleInstanceTest, ABusyFirstInstanceHoldsTheSecondOnlyBriefly) {
  support::TempFolder temp;
  const std::string folder = PrivateFolderIn(temp);
  SingleInstance first("Quorvane-1", folder);
  first.OnPresentRequest({});
  std::vector<int> queued;
  for (int fd = ConnectRaw(folder, true); fd >= 0 && queued.size() < 1000; fd = ConnectRaw(folder, true))
    queued.push_back(fd);
  ASSERT_FALSE(queued.empty());
  ASSERT_LT(queued.size(), 1000u) << "the queue never filled";

  SingleInstance second("Quorvane-1", folder);
  ASSERT_FALSE(second.IsFirst());
  constexpr int kReached = 10, kNotReached = 11;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(second.AskFirstToPresent() ? kReached : kNotReached);
  EXPECT_EQ(ExitCodeWithin(child, 10), kNotReached);
  for (const int fd : queued) close(fd);
}

// Wayland's token first, then X11's startup notification; a value that is no token counts as none.
TEST(ActivationTokenTest, WaylandsTokenComesFirstThenTheStartupNotification) {
  const struct {
    const char* wayland;  // null: unset
    const char* x11;
    const char* token;
  } cases[] = {
      {"wl-token-1", "x11-id_TIME5", "wl-token-1"},
      {nullptr, "x11-id_TIME5", "x11-id_TIME5"},
      {"", "x11-id_TIME5", "x11-id_TIME5"},
      {"bad token", "x11-id_TIME5", "x11-id_TIME5"},
      {"bad token", nullptr, ""},
      {nullptr, nullptr, ""},
  };
  for (const auto& c : cases) {
    for (const auto& [name, value] :
         {std::pair{"XDG_ACTIVATION_TOKEN", c.wayland}, {"DESKTOP_STARTUP_ID", c.x11}}) {
      if (value == nullptr) {
        unsetenv(name);
      } else {
        setenv(name, value, 1);
      }
    }
    EXPECT_EQ(platform::ActivationTokenOfThisStart(), c.token);
  }
  unsetenv("XDG_ACTIVATION_TOKEN");
  unsetenv("DESKTOP_STARTUP_ID");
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
