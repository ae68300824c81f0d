#include "service/Worker.h"

#include "platform/SignalStack.h"

#include <atomic>
#include <system_error>
#include <thread>

namespace service {
namespace {
std::atomic<int> g_runningWorkers{0};
std::atomic<void (*)()> g_workerFault{nullptr};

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

void StartDetached(std::function<void()> work, std::function<void()> onException) {
  ++g_runningWorkers;
  try {
    std::thread([work = std::move(work), onException = std::move(onException)]() noexcept {
      // A crash handler must still run on this thread after a stack overflow.
      platform::EnsureSignalStack();
      RunGuarded(work, onException);
      --g_runningWorkers;
    }).detach();
  } catch (const std::system_error&) {
    // No thread could be made: the request does not start, and the user may ask again.
    --g_runningWorkers;
  }
}

int RunningWorkers() {
  return g_runningWorkers;
}

void SetWorkerFaultForTesting(void (*fault)()) {
  g_workerFault = fault;
}

}  // namespace service
