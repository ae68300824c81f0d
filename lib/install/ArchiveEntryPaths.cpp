/*
 * Splits archive entry names into checked path components and judges symbolic-link targets
 * lexically, so that nothing written or linked can reach above the extraction folder.
 */
#include "install/ArchiveEntryPaths.h"

namespace install {
namespace {

bool IsSeparator(char c) {
  return c == '/' || c == '\\';
}

bool IsDriveLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

std::optional<std::vector<std::string>> EntryComponents(std::string_view name, std::size_t room) {
  if (name.empty() || IsSeparator(name.front())) return std::nullopt;
  if (name.size() >= 2 && IsDriveLetter(name[0]) && name[1] == ':') return std::nullopt;
  std::vector<std::string> components;
  std::size_t length = 0;
  std::size_t start = 0;
  // The loop runs once past the last separator, so a trailing part is read and a trailing
  // separator yields an empty component that is dropped.
  while (start <= name.size()) {
    std::size_t end = start;
    while (end < name.size() && !IsSeparator(name[end])) ++end;
    const std::string_view component = name.substr(start, end - start);
    start = end + 1;
    if (component.empty() || component == ".") continue;
    if (component == "..") return std::nullopt;
    // The length counts the joining slashes: "a/./b\c" gives a, b and c in 5 bytes, accepted with
    // room 6 and refused with room 5.
    length += component.size() + (components.empty() ? 0 : 1);
    if (length >= room) return std::nullopt;
    components.emplace_back(component);
  }
  return components;
}

bool LinkTargetStaysInside(const std::vector<std::string>& linkFolder, std::string_view target) {
  if (target.empty() || target.front() == '/') return false;
  std::size_t depth = linkFolder.size();
  bool descending = false;
  std::size_t start = 0;
  while (start <= target.size()) {
    std::size_t end = target.find('/', start);
    if (end == std::string_view::npos) end = target.size();
    const std::string_view component = target.substr(start, end - start);
    start = end + 1;
    if (component.empty() || component == ".") continue;
    // With folder {a, b}, "../../x" reaches depth 0 and passes. "../../../x" goes below it and
    // fails, and so does "x/../y", which puts ".." after a name.
    if (component != "..") {
      descending = true;
    } else if (descending || depth == 0) {
      return false;
    } else {
      --depth;
    }
  }
  return true;
}

}  // namespace install
