#pragma once

#include <string>

namespace platform {

// True for a file that the system runs by itself: an ELF image (an AppImage is one) or a script that
// starts with "#!". False for anything else and for a file that cannot be read.
bool IsExecutableImage(const std::string& path);

// Adds the owner's execute bit to the file's mode; false when its mode cannot be read or changed.
bool AddOwnerExecute(const std::string& path);

// Starts the program at `path` (argv is the path alone, no shell) with `workingFolder` as its current
// folder and the wizard's environment. It is not a child of the wizard: an intermediate process starts it
// and is reaped at once, so nothing waits for the program and it leaves no zombie. False when it could
// not be started.
bool StartDetachedProgram(const std::string& path, const std::string& workingFolder);

}  // namespace platform
