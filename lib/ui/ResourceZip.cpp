/*
 * Wraps a libzip archive opened read-only over memory. Open copies the bytes into bytes_ and reads
 * from that copy, while OpenInPlace reads the caller's bytes directly. Both close the previous
 * archive first, so a failed open leaves no archive. Read finds an entry by its normalized path
 * and returns the whole contents, or nothing.
 */
#include "ui/ResourceZip.h"

#include <zip.h>

#include "ui/AttributeValues.h"

namespace ui {

ResourceZip::~ResourceZip() {
  Close();
}

void ResourceZip::Close() {
  // zip_discard closes without writing anything back; bytes_ is cleared only afterwards, since the
  // archive may still read from it.
  if (zip_) zip_discard(zip_);
  zip_ = nullptr;
  bytes_.clear();
}

bool ResourceZip::Open(const void* data, std::size_t size) {
  Close();
  if (!data || size == 0) return false;
  bytes_.assign(static_cast<const char*>(data), size);
  // The source is built over bytes_, so the copy must be made before opening and kept as long as
  // the archive.
  if (OpenSource(bytes_.data(), bytes_.size())) return true;
  bytes_.clear();
  return false;
}

bool ResourceZip::OpenInPlace(const void* data, std::size_t size) {
  Close();
  return data && size != 0 && OpenSource(data, size);
}

bool ResourceZip::OpenSource(const void* data, std::size_t size) {
  zip_error_t error;
  zip_error_init(&error);
  // Flag 0: libzip does not free the buffer, which stays owned by bytes_ or the caller.
  zip_source_t* source = zip_source_buffer_create(data, size, 0, &error);
  if (source) {
    zip_ = zip_open_from_source(source, ZIP_RDONLY, &error);
    // On success the archive owns the source; only a failed open leaves it to be freed here.
    if (!zip_) zip_source_free(source);
  }
  zip_error_fini(&error);
  return zip_ != nullptr;
}

std::optional<std::string> ResourceZip::Read(std::string_view path) const {
  if (!zip_) return std::nullopt;
  const zip_int64_t index = zip_name_locate(zip_, NormalizePath(path).c_str(), 0);
  if (index < 0) return std::nullopt;
  zip_stat_t stat;
  zip_stat_init(&stat);
  // An entry whose size is unknown or above kMaxEntrySize (64 MiB) is refused before anything is
  // allocated.
  if (zip_stat_index(zip_, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) ||
      stat.size > kMaxEntrySize) {
    return std::nullopt;
  }
  zip_file_t* file = zip_fopen_index(zip_, index, 0);
  if (!file) return std::nullopt;
  std::string out(static_cast<std::size_t>(stat.size), '\0');
  std::size_t done = 0;
  bool ok = true;
  while (done < out.size()) {
    const zip_int64_t n = zip_fread(file, out.data() + done, out.size() - done);
    // An error, or a read of 0 bytes before the full size is reached, gives nothing rather than a
    // short entry.
    if (n <= 0) {
      ok = false;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  zip_fclose(file);
  if (!ok) return std::nullopt;
  return out;
}

}  // namespace ui
