#include "crash/ReporterLaunch.h"

#include <sched.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "crash/CrashReportMode.h"
#include "crash/CrashSignals.h"

extern char** environ;

namespace crash {
namespace {

constexpr char kSelf[] = "/proc/self/exe";
constexpr long kPollNanoseconds = 5'000'000;
constexpr long kNanosecondsPerSecond = 1'000'000'000;

struct LaunchPlan {
  std::string program;   // argv[0] as this process got it
  std::string argument;  // the crash-report mode
  std::vector<std::string> environment;
  char* argv[3] = {};
  std::vector<char*> envp;
};

// Made once and never freed: a crash may come while the process is tearing itself down.
LaunchPlan* g_plan = nullptr;

// The starting child's stack; only one reporter is ever started.
alignas(64) char g_childStack[64 * 1024];

// Set only by tests, before anything crashes.
bool g_faultBeforeExec = false;

// The kernel's own layout of a signal action, for rt_sigaction without the C library (which a sanitizer
// may intercept, and which would want a restorer).
struct KernelSigaction {
  void (*handler)(int);
  unsigned long flags;
  void (*restorer)();
  std::uint64_t mask;  // the kernel's signal set: 64 signals on every architecture we build for
};

// Leaves the child with nothing of the crashed process's handling: it copied the crash handler, which would
// wait for ever for the crash this child is part of, and the alternate stack that handler is running on.
void ForgetCrashHandling() {
  KernelSigaction defaults{};
  defaults.handler = SIG_DFL;
  for (const int signal : kCrashSignals)
    syscall(SYS_rt_sigaction, signal, &defaults, nullptr, sizeof defaults.mask);
  stack_t off{};
  off.ss_flags = SS_DISABLE;
  syscall(SYS_sigaltstack, &off, nullptr);
}

// A wild write, as a damaged launch plan would make one.
__attribute__((noinline, no_sanitize("null"))) void WriteToNull() {
  volatile int* volatile target = nullptr;
  *target = 1;
}

// Runs in the child, which shares the crashed process's memory until execve, so it touches nothing but
// the prepared plan. A fault here ends the child by its signal, which releases the crashed process.
int ExecReporter(void*) {
  ForgetCrashHandling();
  // The crashed thread's blocked signals would otherwise stay blocked in the reporter.
  sigset_t none;
  sigemptyset(&none);
  syscall(SYS_rt_sigprocmask, SIG_SETMASK, &none, nullptr, _NSIG / 8);
  if (g_faultBeforeExec) WriteToNull();
  execve(kSelf, g_plan->argv, g_plan->envp.data());
  syscall(SYS_exit, 127);
  return 127;
}

long NanosecondsSince(const timespec& start) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (now.tv_sec - start.tv_sec) * kNanosecondsPerSecond + (now.tv_nsec - start.tv_nsec);
}

}  // namespace

bool PrepareReporterLaunch() {
  if (g_plan != nullptr) return true;
  auto* plan = new (std::nothrow) LaunchPlan;
  if (plan == nullptr) return false;
  try {
    plan->program = program_invocation_name != nullptr ? program_invocation_name : kSelf;
    plan->argument = kCrashReportArgument;
    const std::string markerPrefix = std::string(kCrashReporterVariable) + "=";
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
      if (std::strncmp(*entry, markerPrefix.c_str(), markerPrefix.size()) != 0) {
        plan->environment.emplace_back(*entry);
      }
    }
    // The marker names this process, which is the reporter's parent.
    plan->environment.push_back(markerPrefix + std::to_string(getpid()));
    plan->argv[0] = plan->program.data();
    plan->argv[1] = plan->argument.data();
    for (std::string& entry : plan->environment) plan->envp.push_back(entry.data());
    plan->envp.push_back(nullptr);
  } catch (const std::bad_alloc&) {
    delete plan;
    return false;
  }
  g_plan = plan;
  return true;
}

void FaultInReporterChildForTesting() {
  g_faultBeforeExec = true;
}

void StartAndWaitForReporter() {
  if (g_plan == nullptr) return;
  // CLONE_VFORK holds this thread until the child has called execve; no exit signal is asked for, so the
  // reporter's end never disturbs the crashed process or a SIGCHLD handler of the toolkit.
  const pid_t child =
      clone(ExecReporter, g_childStack + sizeof g_childStack, CLONE_VM | CLONE_VFORK, nullptr);
  if (child <= 0) return;
  timespec start{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  const long limit = static_cast<long>(kReporterWaitLimit.count()) * kNanosecondsPerSecond;
  int status = 0;
  while (true) {
    const pid_t ended = waitpid(child, &status, WNOHANG | __WALL);
    if (ended == child || (ended < 0 && errno != EINTR)) return;
    if (NanosecondsSince(start) >= limit) break;
    const timespec pause{0, kPollNanoseconds};
    nanosleep(&pause, nullptr);
  }
  kill(child, SIGKILL);
  while (waitpid(child, &status, __WALL) < 0 && errno == EINTR) {
  }
}

}  // namespace crash
