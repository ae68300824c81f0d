#include "platform/Mounts.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <map>
#include <system_error>

namespace platform {
namespace fs = std::filesystem;
namespace {

// The folders of the file-system hierarchy that belong to the system, not to the user's data. /home holds
// every user's home folder (the wizard's own fallback is the user's home itself), /tmp is emptied at
// start-up, /run is the runtime state, except /run/media where some desktops mount the user's own disks.
constexpr std::string_view kSystemFolders[] = {
    "/bin", "/boot", "/dev",  "/efi", "/etc",  "/home", "/lib", "/lib32", "/lib64", "/libx32", "/nix",
    "/opt", "/proc", "/root", "/run", "/sbin", "/snap", "/srv", "/sys",   "/tmp",   "/usr",    "/var",
};
constexpr std::string_view kUserMediaFolder = "/run/media";

bool IsAtOrBelow(std::string_view path, std::string_view folder) {
  return path.substr(0, folder.size()) == folder &&
         (path.size() == folder.size() || path[folder.size()] == '/');
}

std::vector<std::string_view> SplitFields(std::string_view text) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = std::min(text.find(' ', start), text.size());
    if (end > start) fields.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return fields;
}

bool HasOption(std::string_view options, std::string_view wanted) {
  std::size_t start = 0;
  while (start <= options.size()) {
    const std::size_t end = std::min(options.find(',', start), options.size());
    if (options.substr(start, end - start) == wanted) return true;
    start = end + 1;
  }
  return false;
}

bool ParseNumber(std::string_view text, unsigned& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

bool ParseDeviceNumbers(std::string_view text, unsigned& major, unsigned& minor) {
  const std::size_t colon = text.find(':');
  return colon != std::string_view::npos && ParseNumber(text.substr(0, colon), major) &&
         ParseNumber(text.substr(colon + 1), minor);
}

bool IsOctalDigit(char c) {
  return c >= '0' && c <= '7';
}

// Three octal digits that fit a byte: the form of every escape the kernel writes.
bool IsByteEscape(std::string_view digits) {
  return digits.size() == 3 && digits[0] <= '3' && IsOctalDigit(digits[0]) && IsOctalDigit(digits[1]) &&
         IsOctalDigit(digits[2]);
}

std::string ReadFirstLine(const fs::path& file) {
  std::ifstream stream(file);
  std::string line;
  std::getline(stream, line);
  return line;
}

// Btrfs and a few others report an anonymous device number of their own; the device behind them is the
// one their source names.
void TakeDeviceFromSource(MountEntry& entry) {
  struct stat status {};
  if (entry.major != 0 || entry.source.rfind("/dev/", 0) != 0) return;
  if (stat(entry.source.c_str(), &status) != 0 || !S_ISBLK(status.st_mode)) return;
  entry.major = major(status.st_rdev);
  entry.minor = minor(status.st_rdev);
}

}  // namespace

std::string DecodeMountPath(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && IsByteEscape(text.substr(i + 1, 3))) {
      decoded.push_back(
          static_cast<char>(((text[i + 1] - '0') << 6) | ((text[i + 2] - '0') << 3) | (text[i + 3] - '0')));
      i += 3;
    } else {
      decoded.push_back(text[i]);
    }
  }
  return decoded;
}

std::optional<MountEntry> ParseMountInfoLine(std::string_view line) {
  // id parent major:minor root mount-point mount-options [optional fields...] - type source super-options
  const std::vector<std::string_view> fields = SplitFields(line);
  const auto separator = std::find(fields.begin(), fields.end(), std::string_view("-"));
  if (fields.size() < 6 || separator - fields.begin() < 6 || fields.end() - separator < 4)
    return std::nullopt;
  MountEntry entry;
  if (!ParseDeviceNumbers(fields[2], entry.major, entry.minor)) return std::nullopt;
  entry.mountPoint = DecodeMountPath(fields[4]);
  entry.fileSystemType = std::string(separator[1]);
  entry.source = DecodeMountPath(separator[2]);
  entry.readOnly = HasOption(fields[5], "ro") || HasOption(separator[3], "ro");
  if (entry.mountPoint.empty() || entry.mountPoint.front() != '/') return std::nullopt;
  return entry;
}

bool IsSystemMountPoint(std::string_view mountPoint) {
  if (mountPoint == "/") return true;
  if (IsAtOrBelow(mountPoint, kUserMediaFolder)) return false;
  return std::any_of(std::begin(kSystemFolders), std::end(kSystemFolders),
                     [&](std::string_view folder) { return IsAtOrBelow(mountPoint, folder); });
}

bool IsFixedBlockDevice(const fs::path& sysfsRoot, unsigned major, unsigned minor) {
  std::error_code error;
  fs::path device = fs::canonical(
      sysfsRoot / "dev" / "block" / (std::to_string(major) + ":" + std::to_string(minor)), error);
  if (error) return false;
  // A partition carries no removable attribute of its own: its disk is the folder above it.
  if (fs::exists(device / "partition", error)) device = device.parent_path();
  return ReadFirstLine(device / "removable") == "0";
}

std::vector<std::string> FixedDriveMounts(const fs::path& mountTable, const fs::path& sysfsRoot) {
  std::ifstream table(mountTable);
  // Later lines mount over earlier ones at the same point, so the last entry of a point is the one seen.
  std::map<std::string, MountEntry> byMountPoint;
  for (std::string line; std::getline(table, line);) {
    std::optional<MountEntry> entry = ParseMountInfoLine(line);
    if (entry) byMountPoint.insert_or_assign(entry->mountPoint, std::move(*entry));
  }
  std::vector<std::string> mounts;
  for (auto& [mountPoint, entry] : byMountPoint) {
    TakeDeviceFromSource(entry);
    if (entry.readOnly || entry.major == 0 || IsSystemMountPoint(mountPoint)) continue;
    if (IsFixedBlockDevice(sysfsRoot, entry.major, entry.minor)) mounts.push_back(mountPoint);
  }
  return mounts;
}

}  // namespace platform
