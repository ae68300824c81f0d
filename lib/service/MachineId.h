#pragma once

#include "platform/PermanentAddress.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace service {

inline constexpr char kNoMachineId[] = "00000000000000000000000000000000";
inline constexpr char kDigestFailedMachineId[] = "11111111111111111111111111111111";

// The address text of the PCI network adapters under `sysfsRoot`: each adapter's address as two upper-case
// hexadecimal digits per byte, and of those the smallest in byte order (a prefix counts as smaller; of
// equal texts the first found stays). Empty when no adapter yields an address.
std::string AddressFromPciInterfaces(const std::filesystem::path& sysfsRoot,
                                     const platform::PermanentAddressQuery& permanentAddress);

// The digest of an address text in upper-case hexadecimal (MD5 unless another digest is given, which
// returns the empty text when it fails); the 32 zeros for an empty text, the 32 ones when the digest
// cannot be computed.
using AddressDigest = std::function<std::string(std::string_view)>;
std::string MachineIdFromAddressText(std::string_view addressText, const AddressDigest& digest = {});

std::string GetMachineId(const std::filesystem::path& sysfsRoot,
                         const platform::PermanentAddressQuery& permanentAddress);

// GetMachineId of this machine's /sys with the driver's own permanent-address answers.
std::string GetMachineId();

}  // namespace service
