/*
 * Starts a headless weston in a fresh temporary runtime folder with its output in a log file, and
 * waits until its socket accepts a connection or the process ends. Start hands the pid and the
 * folder to a session object before polling, so every return after a successful spawn goes through
 * the destructor. The destructor sends SIGTERM, sends SIGKILL if weston has not ended within ten
 * seconds, and then removes the folder.
 */
#include "WestonSession.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include "polling/PollUntil.h"

extern char** environ;

namespace uigtk {
namespace {

// True once a client can connect to the socket.
bool Accepts(const std::filesystem::path& socketPath) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = socketPath.string();
  // A path that does not fit in sun_path with its terminating null cannot be addressed, so it
  // counts as not accepting.
  if (path.size() >= sizeof(address.sun_path)) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool connected = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
  close(fd);
  return connected;
}

// The test's environment for weston: its own runtime folder, and nothing that would make it a client of
// another compositor or print the protocol.
std::vector<std::string> WestonEnvironment(const std::filesystem::path& runtimeDir) {
  std::vector<std::string> env;
  for (char** entry = environ; *entry; ++entry) {
    const std::string_view item(*entry);
    const std::string_view name = item.substr(0, item.find('='));
    if (name == "XDG_RUNTIME_DIR" || name == "WAYLAND_DISPLAY" || name == "WAYLAND_DEBUG") continue;
    env.emplace_back(item);
  }
  // The private folder is appended after any inherited XDG_RUNTIME_DIR was dropped, so the child
  // sees exactly one.
  env.push_back("XDG_RUNTIME_DIR=" + runtimeDir.string());
  return env;
}

// The returned pointers point into the strings of items, so items must outlive them and stay
// unchanged; the trailing null ends the array as exec-style calls require.
std::vector<char*> Pointers(std::vector<std::string>& items) {
  std::vector<char*> pointers;
  for (std::string& item : items) pointers.push_back(item.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

std::unique_ptr<WestonSession> WestonSession::Start(const std::filesystem::path& logPath,
                                                    std::chrono::milliseconds bound, std::string& failure) {
  std::string folder = (std::filesystem::temp_directory_path() / "uigtk-weston-XXXXXX").string();
  if (!mkdtemp(folder.data())) {
    failure = "no runtime folder: " + std::string(std::strerror(errno));
    return nullptr;
  }
  const std::filesystem::path runtimeDir = folder;
  std::vector<std::string> args{"weston", "--backend=headless-backend.so", "--socket=wayland-uigtk",
                                "--idle-time=0", "--no-config"};
  std::vector<std::string> env = WestonEnvironment(runtimeDir);
  std::vector<char*> argv = Pointers(args);
  std::vector<char*> envp = Pointers(env);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  // The log file is opened on standard output first, and standard error is then made a copy of it,
  // so both streams go to the same file.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, "weston", &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    std::filesystem::remove_all(runtimeDir);
    failure = "weston could not be started: " + std::string(std::strerror(spawned));
    return nullptr;
  }
  std::unique_ptr<WestonSession> session(new WestonSession(runtimeDir, pid));
  bool exited = false;
  const bool ready = polling::PollUntil(
      [&] {
        exited = waitpid(pid, nullptr, WNOHANG) == pid;
        return exited || Accepts(runtimeDir / session->socket_);
      },
      bound);
  if (exited || !ready) {
    // A child already reaped in the poll must not be signalled or waited for again, so pid 0 makes
    // the destructor skip both; the folder is still removed when session goes away.
    if (exited) session->pid_ = 0;
    failure = exited ? "weston ended at its start; see " + logPath.string()
                     : "weston took no connection in time; see " + logPath.string();
    return nullptr;
  }
  return session;
}

WestonSession::~WestonSession() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    if (!polling::PollUntil([this] { return waitpid(pid_, nullptr, WNOHANG) == pid_; },
                            std::chrono::seconds(10))) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  std::error_code ignored;
  std::filesystem::remove_all(runtimeDir_, ignored);
}

}  // namespace uigtk
