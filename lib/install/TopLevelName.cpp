/*
 * Accepts a top-level name that is not empty, not hidden, and not the archive's name in any letter
 * case.
 */
#include "install/TopLevelName.h"

#include "install/UnicodeCase.h"

namespace install {

bool IsAllowedTopLevelName(std::string_view name, std::string_view archiveName) {
  return !name.empty() && name.front() != '.' && !EqualIgnoringCase(name, archiveName);
}

}  // namespace install
