#pragma once

#include <chrono>
#include <thread>

// Bounded waits on a condition, for the tests and the demo tools alike: they wait for real processes,
// servers and windows, never for a fixed time.
namespace polling {

// Checks `condition` until it holds or `bound` has passed, calling `turn` after each miss (one turn of a
// main loop, say); true when the condition held.
template <class Condition, class Turn>
bool TurnUntil(Condition&& condition, std::chrono::milliseconds bound, Turn&& turn) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    turn();
  }
  return true;
}

// Checks `condition` every `pause` until it holds or `bound` has passed; true when it held.
template <class Condition>
bool PollUntil(Condition&& condition, std::chrono::milliseconds bound,
               std::chrono::milliseconds pause = std::chrono::milliseconds(10)) {
  return TurnUntil(condition, bound, [pause] { std::this_thread::sleep_for(pause); });
}

}  // namespace polling
