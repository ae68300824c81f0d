#pragma once

#include <signal.h>

namespace crash {

// The signals a crash ends in; SIGTRAP is a debugger's and is left alone.
inline constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

}  // namespace crash
