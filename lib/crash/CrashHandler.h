#pragma once

namespace crash {

// Installs the process-wide crash handler: SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT (where an uncaught
// exception, a pure virtual call and a failed check of the C library end) are handled on an alternate
// stack, remembering the handlers installed before. On a crash the handler has a fresh copy of the
// executable send the crash report, waits for it a bounded time, puts the earlier handlers back and lets
// the signal take its course, so the process ends as it would have without us. SIGTRAP is left alone.
// Called once, as the first step of main. In a crash reporter it installs nothing, so a crash there is
// not reported again.
void InstallCrashHandler();

}  // namespace crash
