/*
 * Tests kernel version parsing and the process facts in SystemInfo. OsVersionFromRelease is
 * checked on fixed release strings, and KernelRelease, OsVersion and IsWow64 are checked against
 * uname through the KernelFacts helpers. ExecutablePath is checked against this test binary.
 */
#include "platform/SystemInfo.h"
#include "support/KernelFacts.h"

#include <gtest/gtest.h>

#include <sys/utsname.h>

#include <string>

namespace {

// The leading digits of each dot-separated part are read and missing parts become 0, so 6.10-rc3
// gives 6.10.0. A part above 4294967295 zeroes itself and what follows it, while text not starting
// with a digit, or an overflowing major, gives 0.0.0.
TEST(OsVersionFromRelease, KeepsTheNumericMajorMinorPatch) {
  const struct {
    const char* release;
    const char* version;
  } cases[] = {
      {"6.1.0-18-amd64", "6.1.0"},
      {"5.15.146.1-microsoft-standard-WSL2", "5.15.146"},
      {"6.8.0", "6.8.0"},
      {"6.10-rc3", "6.10.0"},
      {"6.10.0-rc3+", "6.10.0"},
      {"4", "4.0.0"},
      {"6.", "6.0.0"},
      {"06.01.002", "6.1.2"},
      {"4294967295.0.1", "4294967295.0.1"},
      {"6.4294967296.1", "6.0.0"},
      {"", "0.0.0"},
      {"linux-6.1", "0.0.0"},
      {"-6.1.0", "0.0.0"},
      {"4294967296.1.0", "0.0.0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::OsVersionFromRelease(c.release), c.version) << "release \"" << c.release << "\"";
  }
}

TEST(OsVersion, ReadsTheRunningKernel) {
  utsname names{};
  ASSERT_EQ(uname(&names), 0);
  EXPECT_EQ(platform::KernelRelease(), names.release);
  // Every Linux kernel release starts with its version number, so the fallback must not show here.
  EXPECT_NE(platform::OsVersion(), "0.0.0");
  EXPECT_EQ(platform::OsVersion(), support::KernelVersionFromUname()) << names.release;
}

TEST(IsWow64, OnlyA32BitBuildOnA64BitKernel) {
  const struct {
    // Only a 32-bit build on x86_64 or aarch64 gives 1; 32-bit machines and an empty machine name
    // give 0.
    bool build32;
    const char* machine;
    int expected;
  } cases[] = {
      {true, "x86_64", 1}, {true, "aarch64", 1}, {true, "i686", 0},     {true, "armv7l", 0},
      {true, "", 0},       {false, "x86_64", 0}, {false, "aarch64", 0}, {false, "i686", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::IsWow64For(c.build32, c.machine), c.expected)
        << (c.build32 ? "32-bit build on " : "64-bit build on ") << c.machine;
  }
  // A 64-bit build never runs under emulation, whatever the kernel; a 32-bit one does on a 64-bit kernel.
  EXPECT_EQ(platform::IsWow64(), support::Wow64FromUname());
  if (sizeof(void*) == 8) {
    EXPECT_EQ(platform::IsWow64(), 0);
  }
}

TEST(ExecutablePath, IsThisTestProgram) {
  const std::filesystem::path path = platform::ExecutablePath();
  EXPECT_TRUE(path.is_absolute());
  // This holds only while the test target keeps this binary name.
  EXPECT_EQ(path.filename(), "test_platform_system_info");
  EXPECT_TRUE(std::filesystem::is_regular_file(path));
}

}  // namespace
