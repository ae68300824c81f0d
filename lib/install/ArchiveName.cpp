#include "install/ArchiveName.h"

#include "install/AsciiCase.h"

namespace install {

// Tests every position of the name against each extension, so an extension may sit anywhere in it,
// not only at its end.
bool IsArchiveName(std::string_view fileName) {
  for (const std::string_view extension : {".rar", ".zip", ".7z"}) {
    for (std::size_t at = 0; at + extension.size() <= fileName.size(); ++at) {
      if (EqualIgnoringAsciiCase(fileName.substr(at, extension.size()), extension)) return true;
    }
  }
  return false;
}

}  // namespace install
