/*
 * Tests how the machine id is derived. AddressFromPciInterfaces scans a fake sysfs tree for
 * network interfaces on PCI, directly or through virtio. For each one it takes the permanent
 * address from the injected query, or the current address when the query refuses. It keeps the
 * smallest address as upper-case hex without separators. GetMachineId hashes that text with MD5
 * into 32 upper-case hex digits, checked against the openssl tool; no address gives 32 zeros and a
 * failed digest gives 32 ones. Permanent builds the query from a map, where an empty answer means
 * refusal.
 */
#include "service/MachineId.h"

#include "support/FakeSysfs.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// MD5 of a text by the openssl command-line tool, as an independent reference.
std::string OpensslMd5(const std::string& text) {
  // printf '%s' keeps a trailing newline out of the hashed input. -r puts the digest first on the
  // line.
  const std::string command = "printf '%s' '" + text + "' | openssl dgst -md5 -r";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return {};
  char line[128] = {};
  const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
  pclose(pipe);
  if (!read) return {};
  // Takes the 32 hex characters in front of the file marker and upper-cases them to match
  // GetMachineId's form.
  std::string digest(line, 32);
  for (char& c : digest) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return digest;
}

class MachineIdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder.path().empty());
    ASSERT_TRUE(sysfs.ok());
  }

  // Permanent addresses by interface name; any other interface refuses the query.
  platform::PermanentAddressQuery Permanent(std::map<std::string, Bytes> answers) {
    // The map is moved into the closure, so the query stays valid after Permanent returns.
    return [answers = std::move(answers)](const std::string& name) {
      const auto found = answers.find(name);
      return found == answers.end() ? Bytes{} : found->second;
    };
  }

  support::TempFolder folder;
  // Declared after folder, so folder is built first and its path exists when the fake sysfs is
  // rooted under it.
  support::FakeSysfs sysfs{folder.path() / "sys"};
};

TEST_F(MachineIdTest, SmallerOfTwoPciAdaptersIsHashed) {
  sysfs.AddPciInterface("enp1s0", "0000:01:00.0", "00:e0:4c:00:00:02");
  sysfs.AddPciInterface("enp2s0", "0000:02:00.0", "00:e0:4c:00:00:01");
  ASSERT_TRUE(sysfs.ok());
  const auto query = Permanent({});
  // Addresses compare as text after colons are dropped and letters upper-cased, so enp2s0's …01
  // wins over enp1s0's …02 despite its later slot.
  EXPECT_EQ(service::AddressFromPciInterfaces(sysfs.root(), query), "00E04C000001");
  const std::string reference = OpensslMd5("00E04C000001");
  ASSERT_EQ(reference.size(), 32u);
  EXPECT_EQ(service::GetMachineId(sysfs.root(), query), reference);
}

TEST_F(MachineIdTest, PermanentAddressIsPreferredOverTheCurrentOne) {
  sysfs.AddPciInterface("eth0", "0000:00:03.0", "02:00:00:00:00:99");
  ASSERT_TRUE(sysfs.ok());
  // The query's six bytes replace eth0's current 02:…:99 address entirely.
  EXPECT_EQ(
      service::AddressFromPciInterfaces(sysfs.root(), Permanent({{"eth0", {0x00, 0x1B, 0x21, 0, 0, 0x01}}})),
      "001B21000001");
}

TEST_F(MachineIdTest, AdapterThatRefusesThePermanentAddressGivesItsCurrentOne) {
  sysfs.AddPciInterface("eth0", "0000:00:03.0", "00:1b:21:aa:bb:cc");
  sysfs.AddPciInterface("eth1", "0000:00:04.0", "00:1b:21:00:00:09");
  ASSERT_TRUE(sysfs.ok());
  // eth1 answers with a larger permanent address; eth0 refuses and its smaller current address wins.
  EXPECT_EQ(
      service::AddressFromPciInterfaces(sysfs.root(), Permanent({{"eth1", {0x00, 0x1B, 0x21, 0xFF, 0, 0}}})),
      "001B21AABBCC");
}

TEST_F(MachineIdTest, VirtioAdapterInAPciSlotCounts) {
  sysfs.AddVirtioInterface("eth0", "0000:00:03.0", "52:54:00:12:34:56");
  sysfs.AddInterface("lo", "", "00:00:00:00:00:00");
  ASSERT_TRUE(sysfs.ok());
  // lo is added with no device address and does not count; the virtio device in a PCI slot does.
  EXPECT_EQ(service::AddressFromPciInterfaces(sysfs.root(), Permanent({})), "525400123456");
  EXPECT_EQ(service::GetMachineId(sysfs.root(), Permanent({})), OpensslMd5("525400123456"));
}

TEST_F(MachineIdTest, MachineWithOnlyAUsbAdapterGivesZeros) {
  sysfs.AddUsbInterface("usb0", "0000:00:14.0", "00:e0:4c:36:00:01");
  sysfs.AddInterface("lo", "", "00:00:00:00:00:00");
  sysfs.AddInterface("docker0", "", "02:42:ac:11:00:01");
  ASSERT_TRUE(sysfs.ok());
  const auto query = Permanent({{"usb0", {0x00, 0xE0, 0x4C, 0x36, 0x00, 0x01}}});
  // usb0 does not count even though the query answers for it, and lo and docker0 have no device
  // address. With no address found, the id is 32 zeros.
  EXPECT_EQ(service::AddressFromPciInterfaces(sysfs.root(), query), "");
  EXPECT_EQ(service::GetMachineId(sysfs.root(), query), "00000000000000000000000000000000");
}

TEST_F(MachineIdTest, EightByteAddressIsHashedAsSixteenCharacters) {
  sysfs.AddPciInterface("fw0", "0000:00:05.0", "00:00:00:00:00:00");
  ASSERT_TRUE(sysfs.ok());
  // An eight-byte permanent address is written as 16 hex characters and hashed in that form, in
  // place of the current address.
  const auto query = Permanent({{"fw0", {0x00, 0x11, 0x06, 0x00, 0x00, 0x00, 0x12, 0x34}}});
  EXPECT_EQ(service::AddressFromPciInterfaces(sysfs.root(), query), "0011060000001234");
  EXPECT_EQ(service::GetMachineId(sysfs.root(), query), OpensslMd5("0011060000001234"));
}

TEST_F(MachineIdTest, AddressThatIsAPrefixOfAnotherIsSmaller) {
  sysfs.AddPciInterface("eth0", "0000:00:03.0", "00:00:00:00:00:00");
  sysfs.AddPciInterface("eth1", "0000:00:04.0", "00:00:00:00:00:00");
  ASSERT_TRUE(sysfs.ok());
  // Both addresses share their first six bytes. The six-byte one is a prefix of the eight-byte
  // one, so it sorts first.
  const auto query = Permanent({{"eth0", {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x00, 0x00}},
                                {"eth1", {0x00, 0x11, 0x22, 0x33, 0x44, 0x55}}});
  EXPECT_EQ(service::AddressFromPciInterfaces(sysfs.root(), query), "001122334455");
}

TEST(MachineIdFromAddressText, EmptyTextGivesZerosWithoutADigest) {
  // Empty text goes straight to 32 zeros; any other text is hashed.
  EXPECT_EQ(service::MachineIdFromAddressText(""), "00000000000000000000000000000000");
  EXPECT_EQ(service::MachineIdFromAddressText("00E04C6812AB"), OpensslMd5("00E04C6812AB"));
}

TEST(MachineIdFromAddressText, FailedDigestGivesOnes) {
  int calls = 0;
  // Counts its calls and returns empty text, as a failed digest would.
  const auto failing = [&](std::string_view) {
    ++calls;
    return std::string();
  };
  // An empty digest becomes 32 ones, after exactly one digest call.
  EXPECT_EQ(service::MachineIdFromAddressText("00E04C6812AB", failing), "11111111111111111111111111111111");
  EXPECT_EQ(calls, 1);
  // No address: no digest is even tried.
  EXPECT_EQ(service::MachineIdFromAddressText("", failing), "00000000000000000000000000000000");
  EXPECT_EQ(calls, 1);
}

TEST(GetMachineId, IsStableOnThisMachine) {
  // Reads the real machine, so only the length and repeatability of the id can be checked.
  const std::string first = service::GetMachineId();
  EXPECT_EQ(first.size(), 32u);
  EXPECT_EQ(service::GetMachineId(), first);
}

}  // namespace
