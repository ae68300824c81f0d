#include "install/ArchiveEntryPaths.h"

#include <climits>

namespace install {
namespace {

bool IsSeparator(char c) {
  return c == '/' || c == '\\';
}

bool IsDriveLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

bool IsContainedEntryName(std::string_view name) {
  if (name.empty() || IsSeparator(name.front())) return false;
  if (name.size() >= 2 && IsDriveLetter(name[0]) && name[1] == ':') return false;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = start;
    while (end < name.size() && !IsSeparator(name[end])) ++end;
    if (name.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

std::optional<std::string> PathUnderRoot(const std::string& root, std::string_view name) {
  if (!IsContainedEntryName(name)) return std::nullopt;
  std::string path = root;
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  if (path.size() >= PATH_MAX) return std::nullopt;
  return path;
}

}  // namespace install
