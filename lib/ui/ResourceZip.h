#pragma once

#include <optional>
#include <string>
#include <string_view>

typedef struct zip zip_t;

namespace ui {

// A zip archive read from its own copy of the bytes.
class ResourceZip {
 public:
  // Entries larger than this are refused rather than read into memory.
  static constexpr std::size_t kMaxEntrySize = 64u << 20;

  ResourceZip() = default;
  ~ResourceZip();
  ResourceZip(const ResourceZip&) = delete;
  ResourceZip& operator=(const ResourceZip&) = delete;

  // Replaces the archive; false (and an empty archive) when the bytes are not a readable zip.
  bool Open(const void* data, std::size_t size);
  std::optional<std::string> Read(std::string_view path) const;

 private:
  void Close();

  std::string bytes_;
  zip_t* zip_ = nullptr;
};

}  // namespace ui
