#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace install {

// The folder the game is downloaded into, on whichever drive is chosen.
inline constexpr char kDownloadFolderName[] = "GameDownload";

// Where the default folder is looked for. The program keeps the defaults; tests point them at their own.
struct FolderSearch {
  std::filesystem::path mountTable = "/proc/self/mountinfo";
  std::filesystem::path sysfsRoot = "/sys";
  // Where the table's mount points lie: tests put a tree of real folders of their own under another root.
  std::filesystem::path fileSystemRoot = "/";
  // The home folder; unset means $HOME.
  std::optional<std::string> home;
  // Free bytes available to the user at a folder; unset means GetAvailableDiskSpace.
  std::function<std::uint64_t(const std::string& folder)> freeSpace;
};

// The proposed download folder: <mount>/GameDownload on the first fixed drive (in mount-point order) where
// the user may create that folder and it would come out as the player's own (not on a drive without Unix
// modes mounted for everyone to write), or where it already is a real folder (not a link) that the player
// (the effective user) owns, may write to, and that neither group nor others may write to, and whose free
// bytes are strictly greater than `required`; else $HOME/GameDownload under the same rules, measured on
// the home folder; else nothing. Nothing is created on disk.
std::optional<std::string> SelectDefaultDownloadFolder(std::uint64_t required,
                                                       const FolderSearch& search = {});

// Free bytes available to the user on the file system holding `path`, measured on the nearest folder of
// the path that exists. 0 when it cannot be measured, and for any text that is not an absolute path.
std::uint64_t GetAvailableDiskSpace(const std::string& path);

// "1.50GB": the count in B, KB, MB, GB or TB (steps of 1024, TB the largest) with two decimals.
std::string FormatByteSize(std::uint64_t bytes);

}  // namespace install
