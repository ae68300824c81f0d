#pragma once

#include <string>

namespace support {

// What the running kernel tells uname(2), read here without the product's parsers, for tests that check
// the identity the wizard reports.

// The release's leading numbers as major.minor.patch, missing ones 0 ("6.1.0-18-amd64" is "6.1.0", "6.10-rc3"
// is "6.10.0"); empty when uname fails or the release starts with no number.
std::string KernelVersionFromUname();

// 1 when this program is a 32-bit build on a 64-bit kernel, else 0.
int Wow64FromUname();

}  // namespace support
