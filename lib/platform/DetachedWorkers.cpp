#include "platform/DetachedWorkers.h"

#include <atomic>
#include <system_error>
#include <thread>

#include "platform/SignalStack.h"

namespace platform {
namespace {
std::atomic<int> g_runningWorkers{0};
std::atomic<void (*)()> g_workerFault{nullptr};
std::atomic<bool> g_startRefused{false};

void RunGuarded(const std::function<void()>& work, const std::function<void()>& onException) noexcept {
  try {
    if (void (*fault)() = g_workerFault.load()) fault();
    work();
  } catch (...) {
    // Out of memory in the middle of the work, say: the worker still ends the way a failure ends it.
    if (!onException) return;
    try {
      onException();
    } catch (...) {
    }
  }
}

}  // namespace

bool StartDetached(std::function<void()> work, std::function<void()> onException) {
  if (g_startRefused) return false;
  ++g_runningWorkers;
  try {
    std::thread([work = std::move(work), onException = std::move(onException)]() noexcept {
      // A crash handler must still run on this thread after a stack overflow.
      EnsureSignalStack();
      RunGuarded(work, onException);
      --g_runningWorkers;
    }).detach();
    return true;
  } catch (const std::system_error&) {
    --g_runningWorkers;
    return false;
  }
}

int RunningWorkers() {
  return g_runningWorkers;
}

void SetWorkerFaultForTesting(void (*fault)()) {
  g_workerFault = fault;
}

void SetWorkerStartRefusedForTesting(bool refused) {
  g_startRefused = refused;
}

}  // namespace platform
