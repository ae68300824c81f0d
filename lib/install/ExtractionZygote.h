#pragma once

#include <optional>
#include <string>

#include "install/ProgressSink.h"

// A zygote for the extraction's child: the wizard's own program, started once in its zygote mode well
// before any archive is there, which waits for extractions and hands each to a child it forked beforehand
// (its spare, made ready while no extraction waits). The child then starts in a few milliseconds, where a
// program started anew first loads the toolkit's hundred libraries. It is the wizard's own code, confined
// as the started program is.

namespace install {

// The argument that starts the zygote mode: EXECUTABLE --extraction-zygote PARENT-PID, with its socket to
// the wizard as descriptor 3.
inline constexpr char kZygoteArgument[] = "--extraction-zygote";

// Starts `executable` (the wizard itself) as the zygote, unless one is running or an extraction is going
// on. Safe on any thread that lives as long as the process (the zygote is killed when the thread that
// started it ends), which should be the UI thread. The zygote ends with this process: its socket closes.
// False, with nothing started, when it could not be started; extractions then start a program each. A
// request sent before the zygote has loaded waits for it.
bool StartExtractionZygote(const std::string& executable);

// In the zygote mode: serves extractions until the wizard is gone, then gives the exit code. Otherwise
// nothing: main goes on with a normal start. Called first thing in main, as RunExtractionModeIfAsked.
std::optional<int> RunExtractionZygoteIfAsked(int argc, char** argv);

// Extracts the open archive `archive` (named `archiveName`) into the open folder `folder` in a child of
// the zygote, relaying its percentages to `sink` as ExtractInChild does; when the sink returns false the
// child is asked to stop (SIGTERM, then SIGKILL after the grace) and the extraction fails. Nothing when no
// zygote was started, or it is gone before a child of it took the request.
std::optional<bool> ExtractInZygote(int archive, int folder, const std::string& archiveName,
                                    const ProgressSink& sink);

}  // namespace install
