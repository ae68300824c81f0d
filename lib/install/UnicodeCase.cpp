/*
 * Compares two names case-insensitively by decoding both from UTF-8 and upper-casing each code
 * point under a C.UTF-8 locale.
 */
#include "install/UnicodeCase.h"

#include <locale.h>
#include <wctype.h>

#include <optional>
#include <string>

#include "install/AsciiCase.h"
#include "install/Utf8Text.h"

namespace install {

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  const std::optional<std::u32string> left = DecodeUtf8(a);
  const std::optional<std::u32string> right = DecodeUtf8(b);
  // When either text is not UTF-8, only identical bytes match.
  if (!left || !right) return a == b;
  // The simple mapping takes one code point to one, so texts with different counts cannot match.
  if (left->size() != right->size()) return false;
  // C.UTF-8 maps every letter Unicode gives a case, whatever the process's locale.
  static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
  if (utf8 == nullptr) return EqualIgnoringAsciiCase(a, b);
  for (std::size_t i = 0; i < left->size(); ++i) {
    if (towupper_l(static_cast<wint_t>((*left)[i]), utf8) !=
        towupper_l(static_cast<wint_t>((*right)[i]), utf8)) {
      return false;
    }
  }
  return true;
}

}  // namespace install
