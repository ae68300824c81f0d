#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace demodriver {

// Checks `condition` every 50 ms until it holds or `bound` has passed; returns its last value.
inline bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds bound) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  while (true) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

}  // namespace demodriver
