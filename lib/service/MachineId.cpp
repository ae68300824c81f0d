/*
 * Derives the machine id from the network hardware: the smallest address text among the PCI
 * adapters is digested. kNoMachineId stands for no address and kDigestFailedMachineId for a failed
 * digest. The sysfs root and the permanent-address query are parameters, and GetMachineId() is
 * only the call with "/sys" and the driver's query.
 */
#include "service/MachineId.h"

#include "crypto/Md5.h"
#include "platform/NetworkAdapters.h"

namespace service {

std::string AddressFromPciInterfaces(const std::filesystem::path& sysfsRoot,
                                     const platform::PermanentAddressQuery& permanentAddress) {
  std::string smallest;
  for (const std::string& name : platform::PciNetworkInterfaces(sysfsRoot)) {
    const std::string text =
        platform::AddressHex(platform::InterfaceAddress(sysfsRoot, name, permanentAddress));
    if (text.empty()) continue;
    if (smallest.empty() || text < smallest) smallest = text;
  }
  return smallest;
}

std::string MachineIdFromAddressText(std::string_view addressText, const AddressDigest& digest) {
  if (addressText.empty()) return kNoMachineId;
  std::string hex = digest ? digest(addressText) : crypto::Md5Hex(addressText);
  // An empty digest comes only from a digest that failed, since the empty address was already
  // handled above.
  if (hex.empty()) return kDigestFailedMachineId;
  return hex;
}

std::string GetMachineId(const std::filesystem::path& sysfsRoot,
                         const platform::PermanentAddressQuery& permanentAddress) {
  return MachineIdFromAddressText(AddressFromPciInterfaces(sysfsRoot, permanentAddress));
}

std::string GetMachineId() {
  return GetMachineId("/sys", platform::QueryPermanentAddress);
}

}  // namespace service
