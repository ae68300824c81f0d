#pragma once

#include <string>

namespace service {

// Makes a service text safe to show: the text up to its first zero byte, with every ill-formed UTF-8
// sequence (overlong forms, surrogates, truncated sequences, code points beyond U+10FFFF, stray bytes)
// replaced by U+FFFD, one replacement per maximal ill-formed part.
std::string Utf8ToWide(const std::string& text);

}  // namespace service
