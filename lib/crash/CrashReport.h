#pragma once

#include <chrono>

namespace crash {

// The reporter's transfer gives up before the crashed process stops waiting for it.
inline constexpr std::chrono::seconds kReportTimeLimit{8};

// Sends the crash report: the identity with `gameid`, computed afresh, to "/v1/bug". Blocks until the
// transfer has ended, at most kReportTimeLimit; the outcome is not looked at. Writes no file.
void SendCrashReport();

}  // namespace crash
