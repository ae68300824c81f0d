/*
 * Table test of Utf8ToWide, compared as byte strings: valid text of every sequence length comes
 * back unchanged, and each ill-formed part comes back as kFffd.
 */
#include "service/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// kFffd is what replaces each ill-formed part. It is valid text itself, so the table's last cases
// but one show it passing through unchanged.
const std::string kFffd = "\xEF\xBF\xBD";

TEST(Utf8ToWide, KeepsValidTextAndReplacesEachIllFormedPart) {
  const struct {
    const char* what;
    std::string input;
    std::string output;
  } cases[] = {
      {"empty", "", ""},
      {"ASCII", "Vellicor 1.9", "Vellicor 1.9"},
      {"Chinese", "安装向导", "安装向导"},
      {"every length", "a\xC2\xA9\xE2\x82\xAC\xF0\x9F\x8E\xAE", "a\xC2\xA9\xE2\x82\xAC\xF0\x9F\x8E\xAE"},
      {"largest code point", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
      {"stray continuation", "a\x80z", "a" + kFffd + "z"},
      {"overlong slash", "\xC0\xAF", kFffd + kFffd},
      {"overlong three bytes", "\xE0\x80\xAF", kFffd + kFffd + kFffd},
      {"overlong four bytes", "\xF0\x80\x80\xAF", kFffd + kFffd + kFffd + kFffd},
      {"surrogate", "\xED\xA0\x80", kFffd + kFffd + kFffd},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd},
      {"lead beyond F4", "\xF5\x80", kFffd + kFffd},
      {"truncated at the end", "ab\xE5\xAE", "ab" + kFffd},
      {"truncated before ASCII", "\xE5\xAEz", kFffd + "z"},
      {"truncated four bytes", "\xF0\x9F\x8E", kFffd},
      {"lone FF", "\xFF", kFffd},
      {"replacement character itself", kFffd, kFffd},
      {"stops at a zero byte", std::string("ab\0cd", 5), "ab"},
  };
  // A cut-short sequence becomes one kFffd: "ab\xE5\xAE" gives "ab" plus one. Overlong, surrogate,
  // out-of-range and bad-lead sequences give one kFffd per byte, such as three for the surrogate
  // case. A zero byte ends the input, so "ab\0cd", built with explicit length 5, gives "ab".
  for (const auto& c : cases) {
    EXPECT_EQ(service::Utf8ToWide(c.input), c.output) << c.what;
  }
}

}  // namespace
