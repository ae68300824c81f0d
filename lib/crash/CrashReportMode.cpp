/*
 * Recognises the crash-report start from argv and an environment variable naming the parent, and
 * only then sends the report.
 */
#include "crash/CrashReportMode.h"

#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <cstring>

#include "crash/CrashReport.h"

namespace crash {

bool IsCrashReporter() {
  const char* value = std::getenv(kCrashReporterVariable);
  if (value == nullptr) return false;
  const char* end = value + std::strlen(value);
  pid_t parent = 0;
  const auto [last, error] = std::from_chars(value, end, parent);
  // The whole value must parse as a positive process id equal to the parent's, so "123x", "0" or
  // another process's id all give false.
  return error == std::errc() && last == end && parent > 0 && parent == getppid();
}

bool IsCrashReportMode(int argc, char** argv) {
  return argc == 2 && std::strcmp(argv[1], kCrashReportArgument) == 0 && IsCrashReporter();
}

bool RunCrashReportModeIfAsked(int argc, char** argv) {
  if (!IsCrashReportMode(argc, argv)) return false;
  SendCrashReport();
  return true;
}

}  // namespace crash
