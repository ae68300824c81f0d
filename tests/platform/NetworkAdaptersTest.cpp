/*
 * Tests the network adapter helpers against a FakeSysfs tree. PciNetworkInterfaces lists the
 * class/net entries backed by a PCI device, and InterfaceAddress prefers a usable permanent
 * address from an injected query over the one sysfs shows. ParseAddressText and AddressHex are
 * checked on their own, and QueryPermanentAddress is checked once against the running kernel.
 */
#include "platform/NetworkAdapters.h"

#include "support/FakeSysfs.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

class NetworkAdaptersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder.path().empty());
    ASSERT_TRUE(sysfs.ok());
  }

  support::TempFolder folder;
  support::FakeSysfs sysfs{folder.path() / "sys"};
};

TEST_F(NetworkAdaptersTest, OnlyInterfacesWhoseFirstBusDeviceIsPciCount) {
  sysfs.AddPciInterface("enp0s3", "0000:00:03.0", "52:54:00:00:00:03");
  sysfs.AddVirtioInterface("eth0", "0000:00:04.0", "52:54:00:00:00:04");
  // usb0 is given a PCI address as well, yet it must not count.
  sysfs.AddUsbInterface("usb0", "0000:00:14.0", "52:54:00:00:00:14");
  // Interfaces with no device link, like loopback and a bridge, give no bus at all.
  sysfs.AddInterface("lo", "", "00:00:00:00:00:00");
  sysfs.AddInterface("br0", "", "52:54:00:00:00:99");
  // A SoC's built-in adapter, and virtio over memory-mapped I/O: both hang off the platform bus.
  sysfs.AddDevice("platform/fe300000.ethernet", "platform");
  sysfs.AddInterface("end0", "platform/fe300000.ethernet", "52:54:00:00:00:30");
  sysfs.AddDevice("platform/a003e00.virtio_mmio", "platform");
  sysfs.AddDevice("platform/a003e00.virtio_mmio/virtio0", "virtio");
  sysfs.AddInterface("eth9", "platform/a003e00.virtio_mmio/virtio0", "52:54:00:00:00:31");
  // A Xen front-end adapter sits on its own bus.
  sysfs.AddDevice("vif-0", "xen");
  sysfs.AddInterface("xenbr", "vif-0", "52:54:00:00:00:40");
  ASSERT_TRUE(sysfs.ok());

  // Only the PCI adapter and the PCI virtio adapter remain; the platform, MMIO virtio, USB, Xen
  // and deviceless interfaces are left out.
  EXPECT_EQ(platform::PciNetworkInterfaces(sysfs.root()), (std::vector<std::string>{"enp0s3", "eth0"}));
}

TEST_F(NetworkAdaptersTest, HostileLinksCountAsNoDevice) {
  sysfs.AddPciInterface("good0", "0000:00:03.0", "52:54:00:00:00:03");
  // A `device` link that leads out of the tree onto a PCI device of another tree must not count.
  support::FakeSysfs other(folder.path() / "other");
  other.AddDevice("pci0000:00/0000:00:07.0", "pci");
  ASSERT_TRUE(other.ok());
  sysfs.AddInterface("escape0", "", "52:54:00:00:00:05");
  // The target is a real PCI device, so escape0 is dropped only because the link leads outside
  // sysfs.root().
  fs::create_symlink(other.root() / "devices/pci0000:00/0000:00:07.0",
                     sysfs.root() / "devices/virtual/net/escape0/device");
  // A `device` link that loops onto itself.
  sysfs.AddInterface("loop0", "", "52:54:00:00:00:06");
  // A relative link named device that points at itself, so following it loops instead of ending
  // anywhere.
  fs::create_symlink("device", sysfs.root() / "devices/virtual/net/loop0/device");
  // A class/net entry whose target is gone.
  fs::create_symlink("../../devices/nowhere/net/gone0", sysfs.root() / "class/net/gone0");

  EXPECT_EQ(platform::PciNetworkInterfaces(sysfs.root()), (std::vector<std::string>{"good0"}));
}

TEST_F(NetworkAdaptersTest, MissingTreeGivesNoInterfaces) {
  // A root that does not exist gives an empty list rather than an error.
  EXPECT_TRUE(platform::PciNetworkInterfaces(folder.path() / "absent").empty());
}

TEST_F(NetworkAdaptersTest, PermanentAddressWinsOverCurrentOnlyWhenUsable) {
  sysfs.AddPciInterface("eth0", "0000:00:03.0", "02:00:00:00:00:01");
  ASSERT_TRUE(sysfs.ok());
  // Matches the text written into sysfs for eth0 above; every refused permanent answer falls back
  // to this.
  const Bytes current{0x02, 0x00, 0x00, 0x00, 0x00, 0x01};
  const struct {
    const char* what;
    Bytes permanent;
    Bytes expected;
  } cases[] = {
      {"permanent answered", {0x00, 0xE0, 0x4C, 0x68, 0x12, 0xAB}, {0x00, 0xE0, 0x4C, 0x68, 0x12, 0xAB}},
      {"eight bytes", {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8}},
      {"refused", {}, current},
      {"all zero: the driver knows none", {0, 0, 0, 0, 0, 0}, current},
      {"too short", {1, 2, 3, 4, 5}, current},
      {"too long", {1, 2, 3, 4, 5, 6, 7, 8, 9}, current},
  };
  for (const auto& c : cases) {
    // The query reads the current case by reference and answers only for eth0, giving an empty
    // answer for any other name.
    const platform::PermanentAddressQuery query = [&](const std::string& name) {
      return name == "eth0" ? c.permanent : Bytes{};
    };
    // Six- and eight-byte answers that are not all zero win; empty, all-zero, five- and nine-byte
    // answers give the current address instead.
    EXPECT_EQ(platform::InterfaceAddress(sysfs.root(), "eth0", query), c.expected) << c.what;
  }
}

TEST_F(NetworkAdaptersTest, UnusableCurrentAddressGivesNothing) {
  sysfs.AddPciInterface("zero0", "0000:00:03.0", "00:00:00:00:00:00");
  // A 20-byte address is refused like the all-zero and unparseable ones; missing0 has no sysfs
  // entry at all.
  sysfs.AddPciInterface("ib0", "0000:00:04.0", "80:00:02:08:fe:80:00:00:00:00:00:00:00:02:c9:03:00:0c:a1:b2");
  sysfs.AddPciInterface("junk0", "0000:00:05.0", "not an address");
  ASSERT_TRUE(sysfs.ok());
  const platform::PermanentAddressQuery refuse = [](const std::string&) { return Bytes{}; };
  for (const char* name : {"zero0", "ib0", "junk0", "missing0"}) {
    EXPECT_TRUE(platform::InterfaceAddress(sysfs.root(), name, refuse).empty()) << name;
  }
}

// Each byte must be exactly two hex digits of either case, joined by single colons, with one
// trailing newline allowed. A short last byte, a trailing colon, dashes, a four-digit group or a
// non-hex digit all give an empty result.
TEST(ParseAddressText, ReadsColonSeparatedHex) {
  const struct {
    const char* text;
    Bytes bytes;
  } cases[] = {
      {"52:54:00:12:34:56", {0x52, 0x54, 0x00, 0x12, 0x34, 0x56}},
      {"52:54:00:12:34:56\n", {0x52, 0x54, 0x00, 0x12, 0x34, 0x56}},
      {"aa:BB:cc:DD:ee:FF", {0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF}},
      {"01:02:03:04:05:06:07:08", {1, 2, 3, 4, 5, 6, 7, 8}},
      {"", {}},
      {"52:54:00:12:34:5", {}},
      {"52:54:00:12:34:56:", {}},
      {"52-54-00-12-34-56", {}},
      {"5254:00:12:34:56", {}},
      {"52:54:00:12:34:5g", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::ParseAddressText(c.text), c.bytes) << "\"" << c.text << "\"";
  }
}

TEST(AddressHex, TwoUpperCaseDigitsPerByte) {
  // Each byte gives two uppercase digits with no separators, so 0x0F gives 0F, not F.
  EXPECT_EQ(platform::AddressHex({0x00, 0xE0, 0x4C, 0x68, 0x12, 0xAB}), "00E04C6812AB");
  EXPECT_EQ(platform::AddressHex({0x0F, 0xF0, 1, 2, 3, 4, 5, 0xFF}), "0FF00102030405FF");
  EXPECT_EQ(platform::AddressHex({}), "");
}

// The ethtool request on the real kernel: loopback always exists and its permanent address has the length
// of the address sysfs shows for it.
TEST(QueryPermanentAddress, AnswersForLoopbackAndRefusesUnknownNames) {
  std::ifstream file("/sys/class/net/lo/address");
  std::string line;
  ASSERT_TRUE(std::getline(file, line));
  // Comparing lengths only keeps the check independent of the value of the loopback address.
  EXPECT_EQ(platform::QueryPermanentAddress("lo").size(), platform::ParseAddressText(line).size());
  EXPECT_TRUE(platform::QueryPermanentAddress("nosuchif0").empty());
  EXPECT_TRUE(platform::QueryPermanentAddress("").empty());
  // 64 characters is longer than the kernel's interface name limit, so this name cannot name any
  // interface.
  EXPECT_TRUE(platform::QueryPermanentAddress(std::string(64, 'x')).empty());
}

}  // namespace
