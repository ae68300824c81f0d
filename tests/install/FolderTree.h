#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>

namespace testarchive {

// One thing found on disk, as lstat sees it.
struct Node {
  char type = '?';         // 'f' file, 'd' folder, 'l' symbolic link, '?' anything else
  unsigned mode = 0;       // permission bits; 0 for links
  std::string content;     // a file's bytes or a link's target
  std::int64_t mtime = 0;  // seconds; 0 for links
  bool operator==(const Node&) const = default;
};

// Everything under `root` by its path relative to it (UTF-8 bytes), symbolic links not followed; a name
// `skipped` directly in `root` is left out with all it holds.
std::map<std::string, Node> ListTree(const std::filesystem::path& root, const std::string& skipped = {});

void PrintTo(const Node& node, std::ostream* out);

}  // namespace testarchive
