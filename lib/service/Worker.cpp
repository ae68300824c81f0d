#include "service/Worker.h"

#include <system_error>
#include <thread>

namespace service {

void StartDetached(std::function<void()> work) {
  try {
    std::thread([work = std::move(work)]() noexcept {
      try {
        work();
      } catch (...) {
        // Out of memory in the middle of a request: the request is simply lost, like a network failure.
      }
    }).detach();
  } catch (const std::system_error&) {
    // No thread could be made: the request does not start, and the user may ask again.
  }
}

}  // namespace service
