#pragma once

#include <string>
#include <vector>

namespace skin {

// One file of the package; its folders get their own entries automatically.
struct ZipFile {
  std::string name;  // relative, "/" separated
  std::vector<unsigned char> bytes;
  bool deflate = true;  // false: stored (PNG data is already compressed)
};

// Writes a deterministic zip: folders as their own stored entries, every entry in byte order of its
// name, one fixed timestamp, no comment, no password. Returns false when the archive cannot be written
// or a name is not a plain relative path.
bool WriteSkinZip(const std::string& path, const std::vector<ZipFile>& files);

}  // namespace skin
