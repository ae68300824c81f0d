#pragma once

#include <functional>

namespace service {

// Runs `work` on a detached thread that nobody waits for. A thread that cannot be started runs nothing;
// an exception that escapes `work` ends only that piece of work, never the program.
void StartDetached(std::function<void()> work);

}  // namespace service
