#include "install/PlainFileName.h"

namespace install {

bool IsPlainFileName(std::string_view name) {
  // A leading dot would make a hidden file, and in the home folder one the shell reads (".profile",
  // ".bashrc"); "." and ".." are among these.
  if (name.empty() || name.front() == '.') return false;
  // A backslash and a colon are harmless here but name other folders and drives where the name came from;
  // refusing them keeps one rule for every platform the service serves.
  return name.find_first_of(std::string_view("/\\:\0", 4)) == std::string_view::npos;
}

}  // namespace install
