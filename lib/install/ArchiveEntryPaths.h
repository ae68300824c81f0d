#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace install {

// True for an entry name (or hard-link target) that stays inside the folder it is extracted to: not
// empty, not absolute (a leading "/" or "\", or a drive letter and ":" as an archive made on Windows may
// carry), and without a ".." component ("/" and "\" both count as separators).
bool IsContainedEntryName(std::string_view name);

// `root` (an absolute folder path) joined with the entry name, or nothing when the name is not contained
// or the joined path would reach PATH_MAX (the disk writer changes the process's current folder to reach
// deeper paths, which workers beside the UI must never do).
std::optional<std::string> PathUnderRoot(const std::string& root, std::string_view name);

}  // namespace install
