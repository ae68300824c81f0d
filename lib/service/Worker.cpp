#include "service/Worker.h"

#include "platform/SignalStack.h"

#include <atomic>
#include <system_error>
#include <thread>

namespace service {
namespace {
std::atomic<int> g_runningWorkers{0};
}

void StartDetached(std::function<void()> work) {
  ++g_runningWorkers;
  try {
    std::thread([work = std::move(work)]() noexcept {
      // A crash handler must still run on this thread after a stack overflow.
      platform::EnsureSignalStack();
      try {
        work();
      } catch (...) {
        // Out of memory in the middle of a request: the request is simply lost, like a network failure.
      }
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

}  // namespace service
