#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// The kernel release as uname reports it ("6.1.0-18-amd64"); empty when uname fails.
std::string KernelRelease();

// The leading "major.minor.patch" of a kernel release, each part in decimal without leading zeros and a
// missing minor or patch part read as 0 ("6.1.0-18-amd64" gives "6.1.0", "6.10-rc3" gives "6.10.0").
// "0.0.0" when the release does not start with a number that fits 32 bits.
std::string OsVersionFromRelease(std::string_view release);

// OsVersionFromRelease of the running kernel.
std::string OsVersion();

// True for uname machine names of 64-bit kernels ("x86_64", "aarch64", ...).
bool Is64BitMachine(std::string_view machine);

// 1 when a 32-bit build runs on a 64-bit kernel, else 0.
int IsWow64For(bool build32, std::string_view machine);

// IsWow64For this build on the running kernel; 0 when uname fails.
int IsWow64();

// The path of the executable that a process's "exe" link in /proc names; empty when it cannot be read.
// A file replaced or removed while it runs reads "<path> (deleted)" there; the path comes without that
// suffix, as a desktop entry must start the file now at that path.
std::filesystem::path ExecutablePathOf(const std::filesystem::path& exeLink);

// ExecutablePathOf this process.
std::filesystem::path ExecutablePath();

}  // namespace platform
