#pragma once

#include <optional>
#include <string>

#include "install/HeldFolder.h"
#include "install/ProgressSink.h"

// The extraction in a process of its own: the archive is hostile input, and the process that reads it may
// write only beneath the destination, has no network and starts no program, and has bounded memory and
// descriptors. A crash or a bound reached there is a failed extraction, never the wizard's crash.

namespace install {

// The argument that starts the extraction mode: EXECUTABLE --extract-archive ARCHIVE-NAME, with the progress
// pipe as descriptor 3, the archive as 4 and the destination folder as 5.
inline constexpr char kExtractionArgument[] = "--extract-archive";

// The address space the child may take: far above 7-Zip's largest dictionary (1.5 GiB) with the reader's
// buffers, far below what a hostile archive would make libarchive allocate.
inline constexpr unsigned long long kChildAddressSpace = 4ULL << 30;

// Extracts the archive `archiveName` of `folder` into that folder in a child: a fork of the extraction
// zygote where this process started one, else `executable` (the wizard itself) started in its extraction
// mode. The archive is opened here through the folder as the player's own
// file (HeldFolder::OpenOwnFile) and the child gets the two descriptors, so it reads and writes exactly
// what was checked. `sink` hears each changed percentage, and is asked again at least every 200 ms while
// nothing moves; when it returns false the child is ended and the extraction fails. True when the child
// extracted everything.
bool ExtractInChild(const std::string& executable, const HeldFolder& folder, const std::string& archiveName,
                    const ProgressSink& sink);

// ExtractInChild for an archive and a folder already open and checked by the caller: through the extraction
// zygote where this process started one (ExtractionZygote.h), else in `executable`.
bool ExtractOpenInChild(const std::string& executable, int archive, int folder,
                        const std::string& archiveName, const ProgressSink& sink);

// In the extraction mode: confines this process, extracts, and gives the exit code (0 extracted, 1 failed).
// Otherwise nothing: main goes on with a normal start. Called before anything else in main, so that the
// child installs no crash handler of the wizard's.
std::optional<int> RunExtractionModeIfAsked(int argc, char** argv);

}  // namespace install
