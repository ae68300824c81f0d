#pragma once

#include <string_view>

namespace install {

// True when `a` and `b` are equal once ASCII letters are folded to lower case; every other byte, those of
// UTF-8 sequences included, must match exactly.
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b);

}  // namespace install
