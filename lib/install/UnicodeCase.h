#pragma once

#include <string_view>

namespace install {

// True when the UTF-8 texts `a` and `b` name the same file on a file system that ignores letter case
// (exFAT, FAT, NTFS compare names by their upper-case forms): equal once every code point is taken to its
// upper case by Unicode's simple mapping. Texts that are not well-formed UTF-8 must match byte for byte.
bool EqualIgnoringCase(std::string_view a, std::string_view b);

}  // namespace install
