/*
 * Checks Md5Hex against known input and digest pairs.
 */
#include "crypto/Md5.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Vector {
  std::string input;
  const char* digest;
};

// The test suite published with the algorithm, plus bytes that a text routine would stop at.
TEST(Md5Hex, MatchesPublishedVectors) {
  // Digests are written in uppercase hex, so Md5Hex must return uppercase. The last input is three
  // NUL bytes, which catches code that treats input as a C string.
  const Vector vectors[] = {
      {"", "D41D8CD98F00B204E9800998ECF8427E"},
      {"a", "0CC175B9C0F1B6A831C399E269772661"},
      {"abc", "900150983CD24FB0D6963F7D28E17F72"},
      {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
      {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "D174AB98D277D9F5A5611C2C9F419D9F"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57EDF4A22BE3C955AC49DA2E2107B67A"},
      {std::string("\0\0\0", 3), "693E9AF84D3DFCC71E640E005BDC5E2E"},
  };
  for (const Vector& vector : vectors) {
    // Prints the size rather than the input itself, because some inputs are NUL bytes.
    EXPECT_EQ(crypto::Md5Hex(vector.input), vector.digest) << "input of " << vector.input.size() << " bytes";
  }
}

}  // namespace
