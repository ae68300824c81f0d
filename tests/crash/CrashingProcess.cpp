/*
 * Runs a program as a child process in a chosen folder, with extra environment variables and core
 * dumps turned off, and waits up to a time limit for it to end, killing it if it runs too long.
 * The two helpers let a test adopt orphaned grandchildren and then check that no child process
 * remains.
 */
#include "CrashingProcess.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "ProcessEnvironment.h"
#include "polling/PollUntil.h"

namespace crashtest {

Ending RunToEnd(const std::vector<std::string>& argv, const std::map<std::string, std::string>& extraEnv,
                const std::filesystem::path& workDir, std::chrono::milliseconds bound) {
  std::vector<std::string> args = argv;
  // Everything the child needs is built before fork, because only async-signal-safe calls are
  // allowed after it.
  std::vector<std::string> env = demodriver::MergedEnvironment(extraEnv);
  const std::vector<char*> argPointers = demodriver::CStringArray(args);
  const std::vector<char*> envPointers = demodriver::CStringArray(env);
  const std::string dir = workDir.string();

  const pid_t pid = fork();
  if (pid == 0) {
    // Only async-signal-safe calls between fork and exec: the test runs server threads.
    const rlimit noCore{0, 0};
    // Exit code 126 means setup failed before exec and 127 means exec failed, so the caller can
    // tell both from a crash.
    if (chdir(dir.c_str()) != 0 || setrlimit(RLIMIT_CORE, &noCore) != 0) _exit(126);
    execve(argPointers[0], argPointers.data(), envPointers.data());
    _exit(127);
  }
  Ending ending;
  if (pid < 0) return ending;
  int status = 0;
  if (!polling::PollUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, bound,
                          std::chrono::milliseconds(20))) {
    // After a timeout the child is killed and reaped so no zombie is left; `ended` stays false.
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return ending;
  }
  ending.ended = true;
  ending.bySignal = WIFSIGNALED(status);
  ending.signal = ending.bySignal ? WTERMSIG(status) : 0;
  ending.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return ending;
}

bool AdoptOrphans() {
  return prctl(PR_SET_CHILD_SUBREAPER, 1) == 0;
}

bool NoChildLeft() {
  // ECHILD means there is no child at all, running or zombie, and __WALL also counts clone-created
  // children.
  return waitpid(-1, nullptr, WNOHANG | __WALL) == -1 && errno == ECHILD;
}

}  // namespace crashtest
