#pragma once

#include <string_view>

namespace install {

// True for a name that stays directly inside the folder it is joined to and names no hidden file: not
// empty, not beginning with ".", and without "/", "\", ":" or a zero byte.
bool IsPlainFileName(std::string_view name);

}  // namespace install
