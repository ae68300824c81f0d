/*
 * Reads uname(2) directly to give tests a kernel version string and a flag for a 32-bit build on a
 * 64-bit kernel.
 */
#include "support/KernelFacts.h"

#include <sys/utsname.h>

#include <charconv>
#include <regex>

namespace support {

std::string KernelVersionFromUname() {
  utsname names{};
  if (uname(&names) != 0) return "";
  const std::string release = names.release;
  std::smatch numbers;
  if (!std::regex_search(release, numbers, std::regex("^([0-9]+)(?:\\.([0-9]+))?(?:\\.([0-9]+))?")))
    return "";
  std::string version;
  // Each of the three groups becomes one number, and a group that did not match stays 0, so "5"
  // gives 5, 0, 0 and joins as "5.0.0".
  for (std::size_t i = 1; i <= 3; ++i) {
    unsigned long number = 0;
    if (numbers[i].matched) {
      const std::string digits = numbers[i].str();
      std::from_chars(digits.data(), digits.data() + digits.size(), number);
    }
    version += (i == 1 ? "" : ".") + std::to_string(number);
  }
  return version;
}

int Wow64FromUname() {
  utsname names{};
  // Only a build with 4-byte pointers can be the 32-bit side, and a machine name containing "64",
  // or s390x or alpha, counts as a 64-bit kernel.
  if (sizeof(void*) != 4 || uname(&names) != 0) return 0;
  const std::string machine = names.machine;
  return machine.find("64") != std::string::npos || machine == "s390x" || machine == "alpha" ? 1 : 0;
}

}  // namespace support
