#pragma once

#include "platform/PermanentAddress.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Network interfaces under `sysfsRoot`/class/net whose device sits on the PCI bus, sorted by name. Walking
// up from the interface's `device`, the first bus device met decides: a PCI device counts, anything else
// (a USB interface, a Xen or VMBus device, a platform device) does not. A virtio device is the network
// function itself and is passed over, so virtio in a PCI slot counts. Loopback and virtual interfaces have
// no `device` and never count.
std::vector<std::string> PciNetworkInterfaces(const std::filesystem::path& sysfsRoot);

// The hardware address of one interface: the permanent address when the query gives one, else the current
// address from sysfs. Only addresses of 6 to 8 bytes that are not all zero count; empty otherwise.
std::vector<std::uint8_t> InterfaceAddress(const std::filesystem::path& sysfsRoot,
                                           const std::string& interfaceName,
                                           const PermanentAddressQuery& permanentAddress);

// Parses the colon-separated hexadecimal form of sysfs `address` ("52:54:00:12:34:56"); empty when malformed.
std::vector<std::uint8_t> ParseAddressText(std::string_view text);

// Two upper-case hexadecimal digits per byte, no separators.
std::string AddressHex(const std::vector<std::uint8_t>& bytes);

}  // namespace platform
