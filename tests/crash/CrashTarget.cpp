// A program that crashes on request, with the wizard's crash handler installed as main installs it. The
// service it reports to comes from CRASH_TARGET_HOST and CRASH_TARGET_CA, which its reporter inherits.
//
//   crash_target MODE    crashes by MODE (see CrashBy); exit code 3 for an unknown mode

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "crash/CrashHandler.h"
#include "crash/CrashReportMode.h"
#include "crash/ReporterLaunch.h"
#include "platform/DetachedWorkers.h"
#include "service/Endpoint.h"
#include "service/Worker.h"

// Outside the unnamed namespace, so the optimizer cannot know every class that derives from Base, and
// with the call kept out of line, so it cannot tell which type the object has: the call stays virtual.
namespace crashtarget {

struct Base;
__attribute__((noipa)) void CallLate(Base& object);

// While the base part is built the object is still a Base, so its virtual call lands on the pure function.
struct Base {
  Base() { CallLate(*this); }
  virtual ~Base() = default;
  virtual void Late() = 0;
};

struct Derived : Base {
  void Late() override {}
};

void CallLate(Base& object) {
  object.Late();
}

}  // namespace crashtarget

namespace {

constexpr int kUnknownMode = 3;

[[noreturn]] void WaitForTheEnd() {
  while (true) pause();
}

// The null check of the undefined-behaviour sanitizer would end the process before the fault does.
__attribute__((noinline, no_sanitize("null"))) void WriteToNull() {
  volatile int* volatile target = nullptr;
  *target = 1;
}

// Likewise its division check.
__attribute__((noinline, no_sanitize("integer-divide-by-zero"))) int DivideByZero() {
  volatile int dividend = 1;
  volatile int zero = 0;
  return dividend / zero;
}

// A page of an empty file in memory: reading it is a bus error, and nothing is written to disk.
void ReadPastTheEndOfAFile() {
  const int file = memfd_create("crash-target", MFD_CLOEXEC);
  const long page = sysconf(_SC_PAGESIZE);
  if (file < 0 || page <= 0) return;
  void* mapping = mmap(nullptr, static_cast<size_t>(page), PROT_READ, MAP_SHARED, file, 0);
  if (mapping == MAP_FAILED) return;
  const volatile char* byte = static_cast<const volatile char*>(mapping);
  static_cast<void>(*byte);
}

volatile int g_depthLimit = INT_MAX;

__attribute__((noinline)) int Recurse(int depth) {
  volatile char frame[512];
  frame[0] = static_cast<char>(depth);
  if (depth >= g_depthLimit) return frame[0];
  return Recurse(depth + 1) + frame[0];
}

void StartWorker(void (*work)()) {
  platform::StartDetached(work);
}

std::atomic<int> g_crashersReady{0};

void CrashWithTheOther() {
  ++g_crashersReady;
  while (g_crashersReady < 2) {
  }
  WriteToNull();
}

// Freed twice, a block too big for the per-thread cache is checked under the arena's lock, which the C
// library still holds when it aborts; any allocation in the crashed process would then hang.
void FreeTwiceUnderTheArenaLock() {
  // With a second thread the C library really takes the lock.
  StartWorker(WaitForTheEnd);
  char* volatile block = static_cast<char*>(std::malloc(4000));
  void* volatile keepsBlockOffTheTop = std::malloc(4000);
  std::free(block);
  std::free(block);
  std::free(keepsBlockOffTheTop);
}

int CrashBy(std::string_view mode) {
  if (mode == "null-write") {
    WriteToNull();
  } else if (mode == "abort") {
    std::abort();
  } else if (mode == "pure-virtual") {
    crashtarget::Derived derived;
  } else if (mode == "uncaught-exception") {
    throw std::runtime_error("nobody catches this");
  } else if (mode == "illegal-instruction") {
    __builtin_trap();
  } else if (mode == "divide-by-zero") {
    return DivideByZero();
  } else if (mode == "bus-error") {
    ReadPastTheEndOfAFile();
  } else if (mode == "worker-null-write") {
    StartWorker(WriteToNull);
    WaitForTheEnd();
  } else if (mode == "worker-stack-overflow") {
    StartWorker([] { Recurse(0); });
    WaitForTheEnd();
  } else if (mode == "two-threads") {
    StartWorker(CrashWithTheOther);
    StartWorker(CrashWithTheOther);
    WaitForTheEnd();
  } else if (mode == "heap-corruption") {
    FreeTwiceUnderTheArenaLock();
  } else if (mode == "sigtrap") {
    raise(SIGTRAP);
  } else if (mode == "exit") {
    return 0;
  }
  return kUnknownMode;
}

}  // namespace

int main(int argc, char** argv) {
  const char* host = std::getenv("CRASH_TARGET_HOST");
  const char* ca = std::getenv("CRASH_TARGET_CA");
  if (host != nullptr && ca != nullptr) service::SetServiceEndpoint(host, ca);
  crash::InstallCrashHandler();
  if (std::getenv("CRASH_TARGET_CHILD_FAULTS") != nullptr) crash::FaultInReporterChildForTesting();
  // A reporter that never ends, to show that the crashed process does not wait for it forever.
  if (std::getenv("CRASH_TARGET_REPORTER_HANGS") != nullptr && crash::IsCrashReportMode(argc, argv)) {
    WaitForTheEnd();
  }
  if (crash::RunCrashReportModeIfAsked(argc, argv)) return 0;
  if (argc != 2) return kUnknownMode;
  return CrashBy(argv[1]);
}
