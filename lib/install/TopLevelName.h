#pragma once

#include <string_view>

namespace install {

// True for a name that an entry may give to what it makes directly in the destination: not hidden (a
// leading ".", which the download's own file name may not have either: in a home folder such names are
// read by the shell and the desktop), and not the archive's own file name in any letter case (on a file
// system that ignores case, exFAT say, that is the archive being read).
bool IsAllowedTopLevelName(std::string_view name, std::string_view archiveName);

}  // namespace install
