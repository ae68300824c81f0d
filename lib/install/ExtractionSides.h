#pragma once

#include "install/ProgressSink.h"
#include "install/UniqueFd.h"

// What the two sides of an extraction in a child process share, whichever way the child was started (a
// program started in its extraction mode, or a fork of the extraction zygote).

namespace install {

// The child's descriptors: the write end of the progress pipe (one byte per changed percentage), the
// archive and the destination folder.
inline constexpr int kProgressFd = 3;
inline constexpr int kArchiveFd = 4;
inline constexpr int kDestinationFd = 5;

// How long a child asked to stop may take to finish its block and set its folders' modes.
inline constexpr int kStopGraceMs = 5000;

// In the child, its descriptors in place: closes every other above them, confines the process, extracts
// the archive named `archiveName` and gives the exit code (0 extracted, 1 failed). SIGTERM stops it after
// its current block.
int RunConfinedExtraction(const char* archiveName);

// In the parent: a copy of `fd` to hand to the child, above the child's own numbers: one at 5 or below
// could be overwritten by another's dup2 before its own, and one dup2'd onto itself would keep
// close-on-exec.
UniqueFd AboveChildDescriptors(int fd);

// In the parent: relays the child's percentages to `sink` until the child closes the pipe, asking the sink
// again every 200 ms while nothing comes; false when the sink asked to stop.
bool RelayProgress(int progress, const ProgressSink& sink);

}  // namespace install
