#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace ui {

// A zip archive read from its own copy of the bytes.
class ResourceZip {
 public:
  // Entries larger than this are refused rather than read into memory.
  static constexpr std::size_t kMaxEntrySize = 64u << 20;

  // Replaces the archive; false (and an empty archive) when the bytes are not a readable zip.
  bool Open(const void* data, std::size_t size);
  std::optional<std::string> Read(std::string_view path) const;

 private:
  struct Entry {
    std::size_t index = 0;  // position in the archive's directory
    std::int64_t size = 0;
  };

  std::string bytes_;
  std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace ui
