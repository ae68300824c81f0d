#pragma once

#include <functional>

namespace service {

// Runs `work` on a detached thread that nobody waits for. A thread that cannot be started runs nothing;
// an exception that escapes `work` ends only that piece of work, never the program.
void StartDetached(std::function<void()> work);

// Workers started and not yet ended. Nothing waits for them; the number lets a caller that must not
// leave work behind (a test, say) wait until they are done.
int RunningWorkers();

}  // namespace service
