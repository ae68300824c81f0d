/*
 * Spawns programs with posix_spawnp, with extra environment and optional output redirection.
 * ChildProcess keeps one child's pid; Running polls it with a non-blocking waitpid and caches the
 * reaped state and status, which WaitForExit, WaitForSignal, Signal and Stop all rely on. RunTool
 * runs a short program and collects its standard output through a pipe under one deadline.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "Polling.h"
#include "ProcessEnvironment.h"

namespace demodriver {
namespace {

pid_t Spawn(std::vector<std::string> argv, std::vector<std::string> env, int stdoutFd, int stderrFd) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // A negative descriptor leaves that stream as the parent's.
  if (stdoutFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdoutFd, STDOUT_FILENO);
  if (stderrFd >= 0) posix_spawn_file_actions_adddup2(&actions, stderrFd, STDERR_FILENO);
  pid_t pid = -1;
  const std::vector<char*> args = CStringArray(argv);
  const std::vector<char*> envp = CStringArray(env);
  // args[0] is both the program looked up in PATH and the child's argv[0]; on failure pid is set
  // to -1, so callers test pid <= 0.
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv,
                           const std::map<std::string, std::string>& env, const std::string& outputFile) {
  int fd = -1;
  // The file is opened close-on-exec; the dup2 copies made in the child clear that flag, so only
  // standard output and error stay open on it. If opening fails, the child writes to the parent's
  // streams.
  if (!outputFile.empty()) fd = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  pid_ = Spawn(argv, MergedEnvironment(env), fd, fd);
  if (fd >= 0) close(fd);
}

ChildProcess::~ChildProcess() {
  Stop();
}

bool ChildProcess::Running() {
  if (pid_ <= 0 || reaped_) return false;
  // Once reaped, the pid can no longer be waited for, so reaped_ keeps the answer and status_
  // keeps the status for WaitForExit and WaitForSignal.
  if (waitpid(pid_, &status_, WNOHANG) == pid_) reaped_ = true;
  return !reaped_;
}

std::optional<int> ChildProcess::WaitForExit(std::chrono::milliseconds bound) {
  if (pid_ <= 0) return std::nullopt;
  if (!WaitUntil([&] { return !Running(); }, bound)) return std::nullopt;
  if (!WIFEXITED(status_)) return std::nullopt;
  return WEXITSTATUS(status_);
}

std::optional<int> ChildProcess::WaitForSignal(std::chrono::milliseconds bound) {
  if (pid_ <= 0) return std::nullopt;
  if (!WaitUntil([&] { return !Running(); }, bound)) return std::nullopt;
  if (!WIFSIGNALED(status_)) return std::nullopt;
  return WTERMSIG(status_);
}

bool ChildProcess::Signal(int signal) {
  return Running() && kill(pid_, signal) == 0;
}

void ChildProcess::Stop() {
  if (!Running()) return;
  kill(pid_, SIGTERM);
  if (WaitUntil([&] { return !Running(); }, std::chrono::seconds(5))) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, &status_, 0);
  reaped_ = true;
}

std::optional<std::string> RunTool(const std::vector<std::string>& argv, std::chrono::milliseconds bound) {
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return std::nullopt;
  const int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
  const pid_t pid = Spawn(argv, MergedEnvironment({}), pipeFds[1], quiet);
  // The parent must close its write end, or read would never see end of file.
  close(pipeFds[1]);
  if (quiet >= 0) close(quiet);
  if (pid <= 0) {
    close(pipeFds[0]);
    return std::nullopt;
  }
  // The output is read to its end (or the deadline) before the exit status is collected.
  const auto deadline = std::chrono::steady_clock::now() + bound;
  std::string output;
  char buffer[4096];
  bool open = true;
  while (open && std::chrono::steady_clock::now() < deadline) {
    pollfd ready{pipeFds[0], POLLIN, 0};
    if (poll(&ready, 1, 50) <= 0) continue;
    const ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
    if (got > 0) {
      output.append(buffer, static_cast<size_t>(got));
    } else {
      open = false;
    }
  }
  close(pipeFds[0]);
  int status = 0;
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  const bool ended = WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; },
                               std::max(left, std::chrono::milliseconds(0)));
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return std::nullopt;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return output;
}

}  // namespace demodriver
