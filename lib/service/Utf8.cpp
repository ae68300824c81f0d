#include "service/Utf8.h"

#include <algorithm>
#include <cstdint>

namespace service {
namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";

struct ByteRange {
  std::uint8_t low;
  std::uint8_t high;
};

// The bytes that may follow a lead byte: the second byte's range depends on the lead (this is what rules
// out overlong forms, surrogates and code points beyond U+10FFFF); later bytes are plain continuations.
struct Sequence {
  int length;
  ByteRange second;
};

Sequence SequenceOf(std::uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return {2, {0x80, 0xBF}};
  if (lead == 0xE0) return {3, {0xA0, 0xBF}};
  if (lead == 0xED) return {3, {0x80, 0x9F}};
  if (lead >= 0xE1 && lead <= 0xEF) return {3, {0x80, 0xBF}};
  if (lead == 0xF0) return {4, {0x90, 0xBF}};
  if (lead >= 0xF1 && lead <= 0xF3) return {4, {0x80, 0xBF}};
  if (lead == 0xF4) return {4, {0x80, 0x8F}};
  return {0, {0, 0}};
}

}  // namespace

std::string Utf8ToWide(const std::string& text) {
  const std::size_t end = std::min(text.find('\0'), text.size());
  std::string result;
  result.reserve(end);
  std::size_t i = 0;
  while (i < end) {
    const auto lead = static_cast<std::uint8_t>(text[i]);
    if (lead < 0x80) {
      result.push_back(text[i]);
      ++i;
      continue;
    }
    const Sequence sequence = SequenceOf(lead);
    int valid = sequence.length == 0 ? 0 : 1;
    while (valid > 0 && valid < sequence.length && i + valid < end) {
      const auto byte = static_cast<std::uint8_t>(text[i + valid]);
      const ByteRange range = valid == 1 ? sequence.second : ByteRange{0x80, 0xBF};
      if (byte < range.low || byte > range.high) break;
      ++valid;
    }
    if (sequence.length > 0 && valid == sequence.length) {
      result.append(text, i, static_cast<std::size_t>(valid));
      i += static_cast<std::size_t>(valid);
    } else {
      // A stray byte is replaced alone; a sequence cut short is replaced once for all its bytes.
      result += kReplacement;
      i += static_cast<std::size_t>(valid == 0 ? 1 : valid);
    }
  }
  return result;
}

}  // namespace service
