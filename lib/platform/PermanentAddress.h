#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

// Asks for the permanent (factory) hardware address of a network interface; empty when it is refused or
// unknown. Tests replace the real query with their own answers.
using PermanentAddressQuery = std::function<std::vector<std::uint8_t>(const std::string& interfaceName)>;

// The permanent address as the interface's driver reports it through the ethtool request.
std::vector<std::uint8_t> QueryPermanentAddress(const std::string& interfaceName);

}  // namespace platform
