#pragma once

#include <filesystem>
#include <string>

namespace platform {

// The user's desktop folder: XDG_DESKTOP_DIR from "$XDG_CONFIG_HOME/user-dirs.dirs" (default
// "$HOME/.config"), else "$HOME/Desktop". Empty when HOME is not set.
std::filesystem::path DesktopFolder();

// The Exec value that starts `executable` without arguments: the path in double quotes with the
// characters that quoting and the desktop-entry format give a meaning escaped. Empty for a path that a
// desktop entry cannot hold (a line break or another control character).
std::string DesktopExecValue(const std::string& executable);

// Writes "<name>.desktop" into the desktop folder (made when missing), starting `executable`, executable
// bit set; written to a temporary file and renamed over an older entry. False on any failure.
bool WriteDesktopEntry(const std::string& name, const std::filesystem::path& executable);

}  // namespace platform
