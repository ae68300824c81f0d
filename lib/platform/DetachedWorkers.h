#pragma once

#include <functional>

// Every thread of the wizard besides the UI thread starts here: it gets its alternate signal stack
// (platform/SignalStack.h) and is counted while it runs.

namespace platform {

// Runs `work` on a detached thread that nobody waits for. A thread that cannot be started runs nothing
// and gives false. An exception that escapes `work` ends only that piece of work, never the program:
// `onException` then runs in its place (an exception from it is dropped too).
bool StartDetached(std::function<void()> work, std::function<void()> onException = {});

// Workers started and not yet ended. Nothing waits for them; the number lets a caller that must not
// leave work behind (a test, say) wait until they are done.
int RunningWorkers();

// For tests: every worker that starts from now on calls `fault` first (null: none). A fault that throws
// stands for anything a worker may throw on its way, such as std::bad_alloc.
void SetWorkerFaultForTesting(void (*fault)());

// For tests: while `refused`, no thread starts, as when the process has reached its limit of threads.
void SetWorkerStartRefusedForTesting(bool refused);

}  // namespace platform
