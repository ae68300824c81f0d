/*
 * Creates a uniquely named folder under the temporary directory with mkdtemp and removes its whole
 * tree on destruction.
 */
#include "support/TempFolder.h"

#include <stdlib.h>

#include <string>
#include <system_error>

namespace support {

TempFolder::TempFolder() {
  std::error_code error;
  std::string pattern = (std::filesystem::temp_directory_path(error) / "wizard-test-XXXXXX").string();
  if (error) return;
  // mkdtemp replaces XXXXXX in place, so pattern then holds the created path.
  if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

TempFolder::~TempFolder() {
  if (path_.empty()) return;
  std::error_code error;
  std::filesystem::remove_all(path_, error);
}

}  // namespace support
