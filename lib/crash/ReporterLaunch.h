#pragma once

#include <chrono>

namespace crash {

// How long a crashed process waits for its reporter before it ends the reporter and goes on dying.
inline constexpr std::chrono::seconds kReporterWaitLimit{10};

// Prepares, while nothing has crashed, everything StartAndWaitForReporter needs: the reporter's argument
// and environment lists and the stack its starting child runs on. False without memory.
bool PrepareReporterLaunch();

// Async-signal-safe and allocation-free, for the crash handler: starts this executable in the crash-report
// mode (a child sharing our memory that does nothing but execve, so no fork handler runs and no lock of
// the crashed process is taken), waits for it at most kReporterWaitLimit, kills it if it still runs, and
// collects it. Signals of the reporter's end never reach this process.
void StartAndWaitForReporter();

// For tests: the reporter's starting child writes through a null pointer just before execve.
void FaultInReporterChildForTesting();

}  // namespace crash
