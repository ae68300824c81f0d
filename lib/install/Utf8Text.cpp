#include "install/Utf8Text.h"

#include <cstdint>

namespace install {
namespace {

// A lead byte's sequence: its length, the bits it carries and the range its second byte must lie in (which
// rules out overlong forms, surrogates and code points beyond U+10FFFF); later bytes are 0x80 to 0xBF.
struct Lead {
  int length;
  char32_t bits;
  std::uint8_t low;
  std::uint8_t high;
};

Lead LeadOf(std::uint8_t byte) {
  if (byte < 0x80) return {1, byte, 0, 0};
  if (byte >= 0xC2 && byte <= 0xDF) return {2, byte & 0x1Fu, 0x80, 0xBF};
  if (byte == 0xE0) return {3, byte & 0x0Fu, 0xA0, 0xBF};
  if (byte == 0xED) return {3, byte & 0x0Fu, 0x80, 0x9F};
  if (byte >= 0xE1 && byte <= 0xEF) return {3, byte & 0x0Fu, 0x80, 0xBF};
  if (byte == 0xF0) return {4, byte & 0x07u, 0x90, 0xBF};
  if (byte >= 0xF1 && byte <= 0xF3) return {4, byte & 0x07u, 0x80, 0xBF};
  if (byte == 0xF4) return {4, byte & 0x07u, 0x80, 0x8F};
  return {0, 0, 0, 0};
}

}  // namespace

std::optional<std::u32string> DecodeUtf8(std::string_view text) {
  std::u32string decoded;
  decoded.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const Lead lead = LeadOf(static_cast<std::uint8_t>(text[i]));
    if (lead.length == 0 || text.size() - i < static_cast<std::size_t>(lead.length)) return std::nullopt;
    char32_t point = lead.bits;
    for (int k = 1; k < lead.length; ++k) {
      const auto byte = static_cast<std::uint8_t>(text[i + static_cast<std::size_t>(k)]);
      const std::uint8_t low = k == 1 ? lead.low : 0x80;
      const std::uint8_t high = k == 1 ? lead.high : 0xBF;
      if (byte < low || byte > high) return std::nullopt;
      point = (point << 6) | (byte & 0x3Fu);
    }
    decoded.push_back(point);
    i += static_cast<std::size_t>(lead.length);
  }
  return decoded;
}

}  // namespace install
