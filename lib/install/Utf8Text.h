#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace install {

// The code points of `text` when it is well-formed UTF-8: no overlong form, surrogate, code point beyond
// U+10FFFF, stray or missing continuation byte. Nothing otherwise.
std::optional<std::u32string> DecodeUtf8(std::string_view text);

inline bool IsUtf8(std::string_view text) {
  return DecodeUtf8(text).has_value();
}

}  // namespace install
