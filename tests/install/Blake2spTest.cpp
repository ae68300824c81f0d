// BLAKE2sp against digests from Python's hashlib (the BLAKE2 reference code), which are the ones rar -htb
// stores: the 0 to 250 byte pattern i % 251 at lengths around the block (64 bytes) and the stripe of the
// eight leaves (512 bytes), whole and in uneven pieces.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#include "install/Blake2sp.h"

namespace {

struct Vector {
  std::size_t length;
  const char* digest;
};

const Vector kVectors[] = {
    {0, "dd0e891776933f43c7d032b08a917e25741f8aa9a12c12e1cac8801500f2ca4f"},
    {1, "a6b9eecc25227ad788c99d3f236debc8da408849e9a5178978727a81457f7239"},
    {63, "1024c940be7341449b5010522b509f65bbdc1287b455c2bb7f72b2c92fd0d189"},
    {64, "52603b6cbfad4966cb044cb267568385cf35f21e6c45cf30aed19832cb51e9f5"},
    {65, "fff24d3cc729d395daf978b0157306cb495797e6c8dca1731d2f6f81b849baae"},
    {511, "8e1e8ee1ffa0a01028fff3bff0ae9df2565a82e55a04e9541bb78b9c4778336f"},
    {512, "8d9e357863298dd8364b7caf4234317f8a49f180d788b7abffb521925f1e1ff1"},
    {513, "8a4bc3330497e681f15daf24fc496044a1c32bf0a837a210399e1ae4af7e92be"},
    {1000, "611f1af6610cdaf674ec2c9178f6376ebe234ef50998a3be3f1fa698fb779274"},
    {100000, "eb7050ea034453a75de798404d87f5568c4c0c6a7cccba79bd5863a40a33d10b"},
};

std::string Pattern(std::size_t length) {
  std::string bytes(length, '\0');
  for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>(i % 251);
  return bytes;
}

std::string Hex(const std::array<std::uint8_t, 32>& digest) {
  std::string hex;
  for (const std::uint8_t byte : digest) {
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02x", byte);
    hex += pair;
  }
  return hex;
}

TEST(Blake2spTest, MatchesTheReferenceWholeAndInPieces) {
  for (const Vector& vector : kVectors) {
    const std::string data = Pattern(vector.length);
    install::Blake2sp whole;
    whole.Update(data.data(), data.size());
    EXPECT_EQ(Hex(whole.Final()), vector.digest) << vector.length << " bytes at once";

    install::Blake2sp pieces;
    for (std::size_t at = 0, piece = 1; at < data.size(); at += piece, piece = piece * 3 % 97 + 1) {
      pieces.Update(data.data() + at, std::min(piece, data.size() - at));
    }
    EXPECT_EQ(Hex(pieces.Final()), vector.digest) << vector.length << " bytes in pieces";
  }
}

}  // namespace
