/*
 * Lists the network interfaces that sit on PCI by walking sysfs under a given root, and finds
 * their hardware addresses. For each interface, SitsOnPci follows its device link up the canonical
 * devices tree until a folder names a bus. InterfaceAddress prefers the caller's permanent-address
 * query and falls back to the interface's address file. ParseAddressText reads the colon form, and
 * AddressHex writes bytes as upper-case hex.
 */
#include "platform/NetworkAdapters.h"

#include <algorithm>
#include <fstream>
#include <system_error>

namespace platform {
namespace fs = std::filesystem;
namespace {

constexpr std::size_t kMinAddressBytes = 6;
constexpr std::size_t kMaxAddressBytes = 8;

// A hardware address in a usable length; a driver that knows no address answers with zeros.
bool IsUsableAddress(const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() < kMinAddressBytes || bytes.size() > kMaxAddressBytes) return false;
  // Six to eight bytes that are not all zero: 00:00:00:00:00:00 is refused.
  return std::any_of(bytes.begin(), bytes.end(), [](std::uint8_t byte) { return byte != 0; });
}

// The bus a device folder belongs to, named by its `subsystem` link; empty for folders that are no bus
// device (the PCI root bridge folder, for example).
std::string BusOf(const fs::path& deviceFolder) {
  std::error_code error;
  const fs::path link = fs::read_symlink(deviceFolder / "subsystem", error);
  if (error) return {};
  // The link's last component is the bus name: a link ending in bus/pci gives "pci".
  return link.filename().string();
}

bool IsInside(const fs::path& folder, const fs::path& path) {
  // Compared component by component, so "/sys/devices" holds "/sys/devices/x" and itself but not
  // "/sys/devices2".
  const auto [end, unused] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
  return end == folder.end();
}

bool SitsOnPci(const fs::path& sysfsRoot, const fs::path& interfaceFolder) {
  std::error_code error;
  const fs::path devices = fs::canonical(sysfsRoot / "devices", error);
  if (error) return false;
  // An interface folder without a device link fails here and is not listed.
  fs::path device = fs::canonical(interfaceFolder / "device", error);
  if (error) return false;
  // Only folders inside the devices tree are walked, so a link that leads elsewhere counts as no bus.
  for (; device != devices && IsInside(devices, device); device = device.parent_path()) {
    const std::string bus = BusOf(device);
    // The nearest named bus decides, except virtio, which is passed over so that a virtio adapter
    // counts by the bus of its parent.
    if (!bus.empty() && bus != "virtio") return bus == "pci";
  }
  return false;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::vector<std::uint8_t> CurrentAddress(const fs::path& interfaceFolder) {
  std::ifstream file(interfaceFolder / "address");
  std::string line;
  if (!file || !std::getline(file, line)) return {};
  return ParseAddressText(line);
}

}  // namespace

std::vector<std::string> PciNetworkInterfaces(const fs::path& sysfsRoot) {
  std::vector<std::string> names;
  std::error_code error;
  const fs::path classNet = sysfsRoot / "class" / "net";
  // An unreadable class/net folder or a failed step ends the walk with the names found so far.
  for (fs::directory_iterator it(classNet, error), end; !error && it != end; it.increment(error)) {
    if (SitsOnPci(sysfsRoot, it->path())) names.push_back(it->path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::uint8_t> InterfaceAddress(const fs::path& sysfsRoot, const std::string& interfaceName,
                                           const PermanentAddressQuery& permanentAddress) {
  // Without a query, only the address file is tried.
  std::vector<std::uint8_t> bytes =
      permanentAddress ? permanentAddress(interfaceName) : std::vector<std::uint8_t>{};
  if (IsUsableAddress(bytes)) return bytes;
  bytes = CurrentAddress(sysfsRoot / "class" / "net" / interfaceName);
  if (IsUsableAddress(bytes)) return bytes;
  return {};
}

std::vector<std::uint8_t> ParseAddressText(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
  std::vector<std::uint8_t> bytes;
  // Each byte takes three characters, "hh:": "0a:1B" gives 0x0A then 0x1B, and "0a:1" fails at the
  // lone digit.
  for (std::size_t i = 0; i < text.size(); i += 3) {
    if (i + 2 > text.size()) return {};
    const int high = HexDigit(text[i]);
    const int low = HexDigit(text[i + 1]);
    if (high < 0 || low < 0) return {};
    if (i + 2 < text.size() && text[i + 2] != ':') return {};
    bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
  }
  // The loop accepts "0a:", since the colon ends it, so a trailing colon is refused here.
  if (!text.empty() && text.back() == ':') return {};
  return bytes;
}

std::string AddressHex(const std::vector<std::uint8_t>& bytes) {
  // {0x0A, 0xFF} gives "0AFF", with no separators.
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (std::uint8_t byte : bytes) {
    text.push_back(kHex[byte >> 4]);
    text.push_back(kHex[byte & 0x0F]);
  }
  return text;
}

}  // namespace platform
