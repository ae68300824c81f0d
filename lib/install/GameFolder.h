#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace install {

// The name of the game's folder that an archive brings: its file name without the last extension
// ("game.7z.exe" gives "game.7z"). Nothing for a name without an extension or with nothing before its dot.
std::optional<std::string> GameFolderName(std::string_view archiveFileName);

// The game's folder in `destination`: the folder named `name` exactly; else the one folder directly in
// `destination` whose name equals `name` with ASCII letters compared without regard to case (an archive
// made on Windows, where "vellicor.zip" opens "Vellicor"); nothing when there is none, or two or more such
// twins, of which none is more right than another.
std::optional<std::filesystem::path> FindGameFolder(const std::filesystem::path& destination,
                                                    std::string_view name);

}  // namespace install
