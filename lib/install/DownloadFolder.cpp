#include "install/DownloadFolder.h"

#include "install/HeldFolder.h"
#include "platform/Mounts.h"

#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace install {
namespace fs = std::filesystem;
namespace {

bool IsFolder(const fs::path& path) {
  std::error_code error;
  return fs::is_directory(path, error);
}

bool MayWriteInto(const fs::path& folder) {
  // access() answers for the real user and also says no on a read-only file system; nothing is created
  // to find out.
  return IsFolder(folder) && access(folder.c_str(), W_OK | X_OK) == 0;
}

// An existing folder is proposed only when no one but the player can change what lies in it: on a shared
// drive (a 1777 data partition, a vfat or NTFS mount of mode 0777) another user could otherwise swap the
// downloaded installer before the player starts it. lstat, so a link in its place is not followed.
bool IsPlayersOwnFolder(const fs::path& folder, const struct stat& info) {
  return S_ISDIR(info.st_mode) && IsPlayersOwn(info) && MayWriteInto(folder);
}

// File systems without Unix modes of their own (FAT, exFAT, NTFS, and such drives through FUSE): every
// folder on them gets the owner and mode the drive was mounted with.
bool KeepsNoModes(const struct statfs& volume) {
  constexpr decltype(volume.f_type) kFat = 0x4d44, kExfat = 0x2011bab0, kNtfs = 0x5346544e,
                                    kNtfs3 = 0x7366746e, kFuse = 0x65735546;
  for (const auto type : {kFat, kExfat, kNtfs, kNtfs3, kFuse}) {
    if (volume.f_type == type) return true;
  }
  return false;
}

// A folder the wizard makes is 0755 and the player's, except on a drive without modes, where it comes out
// as the folder it is made in shows: one mounted with umask=000 would make it writable by everyone.
bool NewFolderWouldBePlayersOwn(const fs::path& parent) {
  struct statfs volume {};
  if (statfs(parent.c_str(), &volume) != 0) return false;
  if (!KeepsNoModes(volume)) return true;
  struct stat info {};
  return stat(parent.c_str(), &info) == 0 && IsPlayersOwn(info);
}

// The download folder inside `parent` can be used when it is the player's own folder (above), or when it
// does not exist yet, the user may create it and it would come out as the player's own.
bool MayUseDownloadFolder(const fs::path& parent) {
  const fs::path folder = parent / kDownloadFolderName;
  struct stat info {};
  if (lstat(folder.c_str(), &info) == 0) return IsPlayersOwnFolder(folder, info);
  return errno == ENOENT && MayWriteInto(parent) && NewFolderWouldBePlayersOwn(parent);
}

std::optional<std::string> HomeFolder(const FolderSearch& search) {
  if (search.home) return search.home;
  const char* home = std::getenv("HOME");
  if (home == nullptr) return std::nullopt;
  return std::string(home);
}

}  // namespace

std::optional<std::string> SelectDefaultDownloadFolder(std::uint64_t required, const FolderSearch& search) {
  const auto freeSpace = [&](const fs::path& folder) {
    return search.freeSpace ? search.freeSpace(folder.string()) : GetAvailableDiskSpace(folder.string());
  };
  for (const std::string& mount : platform::FixedDriveMounts(search.mountTable, search.sysfsRoot)) {
    const fs::path drive = search.fileSystemRoot / fs::path(mount).relative_path();
    const fs::path folder = drive / kDownloadFolderName;
    if (MayUseDownloadFolder(drive) && freeSpace(folder) > required) return folder.string();
  }
  // The home folder stands where the system drive would: the root file system itself is the system's.
  const std::optional<std::string> home = HomeFolder(search);
  if (!home || !fs::path(*home).is_absolute()) return std::nullopt;
  if (MayUseDownloadFolder(*home) && freeSpace(*home) > required) {
    return (fs::path(*home) / kDownloadFolderName).string();
  }
  return std::nullopt;
}

std::uint64_t GetAvailableDiskSpace(const std::string& path) {
  fs::path folder = fs::path(path).lexically_normal();
  if (!folder.is_absolute()) return 0;
  // A folder that does not exist yet is measured where it would be created.
  while (!IsFolder(folder)) {
    if (folder == folder.root_path()) return 0;
    folder = folder.parent_path();
  }
  struct statvfs volume {};
  if (statvfs(folder.c_str(), &volume) != 0) return 0;
  return static_cast<std::uint64_t>(volume.f_bavail) * volume.f_frsize;
}

std::string FormatByteSize(std::uint64_t bytes) {
  static constexpr const char* kUnits[] = {"B", "KB", "MB", "GB", "TB"};
  double value = static_cast<double>(bytes);
  std::size_t unit = 0;
  while (unit + 1 < std::size(kUnits) && value / 1024.0 >= 1.0) {
    value /= 1024.0;
    ++unit;
  }
  char text[64];
  std::snprintf(text, sizeof text, "%.2f%s", value, kUnits[unit]);
  return text;
}

}  // namespace install
