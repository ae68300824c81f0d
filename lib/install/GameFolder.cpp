/*
 * Derives a game's folder name from its archive's file name and looks that folder up in a
 * destination, taking an exact match first and otherwise a single case-insensitive one.
 */
#include "install/GameFolder.h"

#include <system_error>

#include "install/AsciiCase.h"

namespace install {
namespace fs = std::filesystem;

std::optional<std::string> GameFolderName(std::string_view archiveFileName) {
  const std::size_t dot = archiveFileName.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  return std::string(archiveFileName.substr(0, dot));
}

std::optional<fs::path> FindGameFolder(const fs::path& destination, std::string_view name) {
  std::error_code error;
  const fs::path exact = destination / name;
  if (fs::is_directory(exact, error)) return exact;
  std::optional<fs::path> twin;
  for (fs::directory_iterator entry(destination, error), end; !error && entry != end;
       entry.increment(error)) {
    if (!EqualIgnoringAsciiCase(entry->path().filename().native(), name)) continue;
    std::error_code typeError;
    // An entry whose type cannot be read is skipped instead of failing the whole search.
    if (!entry->is_directory(typeError)) continue;
    if (twin) return std::nullopt;
    twin = entry->path();
  }
  // An error while listing gives nothing, even when a twin was already found.
  if (error) return std::nullopt;
  return twin;
}

}  // namespace install
