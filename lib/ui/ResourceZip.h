#pragma once

#include <optional>
#include <string>
#include <string_view>

typedef struct zip zip_t;

namespace ui {

// A zip archive read from its own copy of the bytes, or in place from bytes that outlive it.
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
  // As Open, without the copy: the bytes must stay unchanged for as long as the archive is open.
  bool OpenInPlace(const void* data, std::size_t size);
  std::optional<std::string> Read(std::string_view path) const;

 private:
  void Close();
  bool OpenSource(const void* data, std::size_t size);

  std::string bytes_;
  zip_t* zip_ = nullptr;
};

}  // namespace ui
