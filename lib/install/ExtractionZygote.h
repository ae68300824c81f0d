#pragma once

#include <optional>
#include <string>

#include "install/ProgressSink.h"

// A zygote for the extraction's child: a copy of the wizard forked before anything of the wizard's runs
// (no toolkit, no thread, no crash handler), which waits for extractions and hands each to a child it
// forked beforehand (its spare, made ready while no extraction waits). The child then starts in a few
// milliseconds, where a program started anew first loads the toolkit's hundred libraries. It is the
// wizard's own code, confined as the started program is.

namespace install {

// Forks the zygote. Called first thing in main, while the process has one thread: fork is only safe then.
// The zygote ends with this process (its socket closes; it is also killed when its parent dies). False,
// with nothing started, when it could not be forked; extractions then start a program.
bool StartExtractionZygote();

// Extracts the open archive `archive` (named `archiveName`) into the open folder `folder` in a child of
// the zygote, relaying its percentages to `sink` as ExtractInChild does; when the sink returns false the
// child is asked to stop (SIGTERM, then SIGKILL after the grace) and the extraction fails. Nothing when no
// zygote was started, or it is gone before a child of it took the request.
std::optional<bool> ExtractInZygote(int archive, int folder, const std::string& archiveName,
                                    const ProgressSink& sink);

}  // namespace install
