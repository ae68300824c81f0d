#pragma once

#include <chrono>
#include <functional>

#include "polling/PollUntil.h"

namespace demodriver {

// The driver's conditions ask the X server and ImageMagick, so it checks them only every 50 ms.
inline bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds bound) {
  return polling::PollUntil(condition, bound, std::chrono::milliseconds(50));
}

}  // namespace demodriver
