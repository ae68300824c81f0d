/*
 * Reads facts about the running system from uname and /proc: the kernel release cut to a
 * three-part version, whether a 32-bit build runs on a 64-bit kernel, and the path of the running
 * executable. Each live query feeds its input to a separate function that takes that input as an
 * argument.
 */
#include "platform/SystemInfo.h"

#include <sys/stat.h>
#include <sys/utsname.h>

#include <array>
#include <charconv>
#include <cstdint>
#include <system_error>

namespace platform {
namespace {

// Reads one decimal part at the front of `text` and removes it; false when there is none or it overflows.
bool TakeNumber(std::string_view& text, std::uint32_t& value) {
  const char* end = text.data() + text.size();
  // from_chars fails on a leading sign, space or overflow; on failure text is left as it was.
  const auto [next, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc()) return false;
  text.remove_prefix(static_cast<std::size_t>(next - text.data()));
  return true;
}

}  // namespace

std::string KernelRelease() {
  utsname names{};
  if (uname(&names) != 0) return {};
  return names.release;
}

std::string OsVersionFromRelease(std::string_view release) {
  std::array<std::uint32_t, 3> parts{};
  if (!TakeNumber(release, parts[0])) return "0.0.0";
  for (std::size_t i = 1; i < parts.size(); ++i) {
    // A part is taken only after a dot. "6.10-rc3" stops at "-", which leaves patch at its zeroed
    // 0 and gives "6.10.0".
    if (release.empty() || release.front() != '.') break;
    // This works on a copy, so a dot with no digits after it ends the loop without being consumed.
    std::string_view rest = release.substr(1);
    if (!TakeNumber(rest, parts[i])) break;
    release = rest;
  }
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) text.push_back('.');
    text += std::to_string(parts[i]);
  }
  return text;
}

std::string OsVersion() {
  return OsVersionFromRelease(KernelRelease());
}

bool Is64BitMachine(std::string_view machine) {
  static constexpr std::string_view kMachines[] = {"x86_64",      "aarch64", "arm64",   "ppc64",
                                                   "ppc64le",     "s390x",   "riscv64", "mips64",
                                                   "loongarch64", "sparc64", "alpha",   "ia64"};
  for (std::string_view known : kMachines) {
    if (machine == known) return true;
  }
  return false;
}

int IsWow64For(bool build32, std::string_view machine) {
  return build32 && Is64BitMachine(machine) ? 1 : 0;
}

int IsWow64() {
  utsname names{};
  if (uname(&names) != 0) return 0;
  // A 4-byte pointer marks a 32-bit build.
  return IsWow64For(sizeof(void*) == 4, names.machine);
}

std::filesystem::path ExecutablePathOf(const std::filesystem::path& exeLink) {
  std::error_code error;
  const std::string path = std::filesystem::read_symlink(exeLink, error).string();
  if (error) return {};
  constexpr std::string_view kDeleted = " (deleted)";
  if (!path.ends_with(kDeleted)) return path;
  // A file whose name truly ends so is the running one; the link itself leads to the running file.
  struct stat named {
  }, running{};
  // The same device and inode means the named file is the running one, so its real name keeps the
  // suffix.
  if (stat(path.c_str(), &named) == 0 && stat(exeLink.c_str(), &running) == 0 &&
      named.st_dev == running.st_dev && named.st_ino == running.st_ino) {
    return path;
  }
  // For example, "/opt/w/wizard (deleted)" becomes "/opt/w/wizard".
  return path.substr(0, path.size() - kDeleted.size());
}

std::filesystem::path ExecutablePath() {
  return ExecutablePathOf("/proc/self/exe");
}

}  // namespace platform
