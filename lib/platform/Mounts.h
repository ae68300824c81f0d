#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One line of a mount table in the kernel's mountinfo form.
struct MountEntry {
  unsigned major = 0;  // device numbers; major 0 is a file system with no block device behind it
  unsigned minor = 0;
  std::string mountPoint;  // decoded
  std::string fileSystemType;
  std::string source;  // decoded
  bool readOnly = false;
};

// Reads one mountinfo line; nothing when it is malformed.
std::optional<MountEntry> ParseMountInfoLine(std::string_view line);

// Undoes the kernel's octal escapes in mountinfo paths ("\040" for a space, "\134" for a backslash).
std::string DecodeMountPath(std::string_view text);

// True for mount points the system owns: "/" and the folders of the file-system hierarchy (/boot, /usr,
// /var, /home, ...) with everything below them.
bool IsSystemMountPoint(std::string_view mountPoint);

// True when the block device `major`:`minor` is known to `sysfsRoot` (/sys in the program) and its disk
// says it is not removable.
bool IsFixedBlockDevice(const std::filesystem::path& sysfsRoot, unsigned major, unsigned minor);

// The mount points of the "fixed drives" in `mountTable` (/proc/self/mountinfo in the program), sorted:
// writable local file systems on non-removable block devices, without system mounts. A mount point that
// is mounted over keeps only its last mount. An unreadable table gives none.
std::vector<std::string> FixedDriveMounts(const std::filesystem::path& mountTable,
                                          const std::filesystem::path& sysfsRoot);

}  // namespace platform
