#include "crash/CrashHandler.h"

#include <signal.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <iterator>

#include "crash/CrashReportMode.h"
#include "crash/CrashSignals.h"
#include "crash/ReporterLaunch.h"
#include "platform/SignalStack.h"

namespace crash {
namespace {

constexpr long kPassOnPollNanoseconds = 10'000'000;

struct sigaction g_previous[std::size(kCrashSignals)];

// Set by the first crashing thread, which reports; any other one only waits until the crash is passed on.
std::atomic<bool> g_reporting{false};
std::atomic<bool> g_passedOn{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the handler may only use lock-free atomics");

void RestorePreviousHandlers() {
  for (std::size_t i = 0; i < std::size(kCrashSignals); ++i)
    sigaction(kCrashSignals[i], &g_previous[i], nullptr);
}

// Every crash signal is blocked while this runs, so a fault inside it ends the process at once instead of
// coming back here.
void OnCrash(int signal, siginfo_t* info, void*) {
  const int savedErrno = errno;
  if (!g_reporting.exchange(true)) {
    StartAndWaitForReporter();
    RestorePreviousHandlers();
    g_passedOn = true;
  } else {
    while (!g_passedOn) {
      const timespec pause{0, kPassOnPollNanoseconds};
      nanosleep(&pause, nullptr);
    }
  }
  errno = savedErrno;
  // A fault happens again as soon as the handler returns and then meets the earlier handler. A signal that
  // was sent, as abort() sends SIGABRT, does not come again by itself: it is sent to this thread once more
  // and arrives when the handler returns.
  if (info->si_code <= 0 || signal == SIGABRT) syscall(SYS_tgkill, getpid(), gettid(), signal);
}

}  // namespace

void InstallCrashHandler() {
  static std::atomic<bool> installed{false};
  if (IsCrashReporter() || installed.exchange(true)) return;
  if (!PrepareReporterLaunch()) return;
  platform::EnsureSignalStack();
  struct sigaction action {};
  action.sa_sigaction = OnCrash;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (const int signal : kCrashSignals) sigaddset(&action.sa_mask, signal);
  for (std::size_t i = 0; i < std::size(kCrashSignals); ++i) {
    sigaction(kCrashSignals[i], &action, &g_previous[i]);
  }
}

}  // namespace crash
