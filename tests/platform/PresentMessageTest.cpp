/*
 * Table-driven test of PresentMessage, which gathers an activation token from socket reads. Read
 * feeds each piece through Room, RoomLeft and Add until Add reports the message whole, and
 * otherwise ends with a zero-length Add as the end of the stream. Each case then checks the token
 * and how many pieces were needed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/PresentMessage.h"

namespace {

struct Case {
  const char* name;
  std::vector<std::string> pieces;  // as the socket delivers them; the stream ends after the last
  std::string token;
  // For {"tok\nmore", "later"} this is 1: the line end ends the message, and "later" is never
  // read.
  std::size_t piecesTaken;  // pieces read before the message was whole
};

// Reads the pieces as the socket's reader does, each cut to the room left; the stream's end is a read of 0.
std::pair<std::string, std::size_t> Read(const std::vector<std::string>& pieces) {
  platform::PresentMessage message;
  std::size_t taken = 0;
  for (const std::string& piece : pieces) {
    // Cutting each piece to RoomLeft means the 10000-byte flood copies only what fits; Add then
    // reports the message whole after that one piece.
    const std::size_t count = std::min(piece.size(), message.RoomLeft());
    std::copy_n(piece.data(), count, message.Room());
    ++taken;
    if (message.Add(count)) return {message.Token(), taken};
  }
  EXPECT_TRUE(message.Add(0)) << "the end of the stream ends the message";
  return {message.Token(), taken};
}

// The cases show the buffer holds one byte past this length. kLongest alone still needs the
// stream's end, while one byte more fills the buffer and ends the message at once with no token.
const std::string kLongest(platform::kMaxActivationTokenLength, 't');

const Case kCases[] = {
    {"TokenAndLineEnd", {"abc_TIME123\n"}, "abc_TIME123", 1},
    {"TokenInPieces", {"ab", "c_TI", "ME1\n"}, "abc_TIME1", 3},
    {"WhatFollowsTheLineEndIsIgnored", {"tok\nmore", "later"}, "tok", 1},
    {"EndOfStreamWithoutLineEnd", {"tok"}, "tok", 1},
    {"EmptyLine", {"\n"}, "", 1},
    {"NothingAtAll", {}, "", 0},
    {"SpaceInToken", {"to k\n"}, "", 1},
    {"ControlCharacter", {"to\tk\n"}, "", 1},
    {"NonAscii", {"t\xc3\xa9\n"}, "", 1},
    {"ZeroByte", {std::string("to\0k\n", 5)}, "", 1},
    {"LongestToken", {kLongest + "\n"}, kLongest, 1},
    {"LongestTokenWithoutLineEnd", {kLongest}, kLongest, 1},
    {"OneByteTooLongFillsTheBuffer", {kLongest + "t", "\n"}, "", 1},
    {"FloodIsCutAtTheBuffer", {std::string(10000, 'x')}, "", 1},
};

class PresentMessageTest : public ::testing::TestWithParam<Case> {};

TEST_P(PresentMessageTest, TokenOfTheMessage) {
  const auto [token, taken] = Read(GetParam().pieces);
  EXPECT_EQ(token, GetParam().token);
  EXPECT_EQ(taken, GetParam().piecesTaken);
}

INSTANTIATE_TEST_SUITE_P(Messages, PresentMessageTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
