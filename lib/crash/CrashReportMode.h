#pragma once

namespace crash {

// How the crash handler starts the reporter: the executable itself with this one argument, and the
// environment variable set to the crashed process's id. Both together, from the process that is this
// one's parent, are the mode; a user who passes the argument gets a normal start.
inline constexpr char kCrashReportArgument[] = "--crash-report";
inline constexpr char kCrashReporterVariable[] = "VELLICOR_CRASH_REPORTER";

// True when this process was started by the crash handler of its parent (the variable names the parent).
bool IsCrashReporter();

// True when `argv` and the environment ask for the crash-report mode.
bool IsCrashReportMode(int argc, char** argv);

// In the crash-report mode sends the crash report and returns true: main then ends at once. Otherwise
// does nothing and returns false.
bool RunCrashReportModeIfAsked(int argc, char** argv);

}  // namespace crash
