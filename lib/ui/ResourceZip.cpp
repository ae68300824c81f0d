#include "ui/ResourceZip.h"

#include <archive.h>
#include <archive_entry.h>

#include <memory>

#include "ui/AttributeValues.h"

namespace ui {
namespace {

struct ReaderFree {
  void operator()(archive* reader) const { archive_read_free(reader); }
};
using ReaderPtr = std::unique_ptr<archive, ReaderFree>;

// Only the seekable zip reader: it trusts the central directory, so a cut-off archive is refused as a
// whole instead of yielding the entries before the cut.
ReaderPtr OpenReader(const std::string& bytes) {
  ReaderPtr reader(archive_read_new());
  if (!reader || archive_read_support_format_zip_seekable(reader.get()) != ARCHIVE_OK ||
      archive_read_open_memory(reader.get(), bytes.data(), bytes.size()) != ARCHIVE_OK) {
    return nullptr;
  }
  return reader;
}

}  // namespace

bool ResourceZip::Open(const void* data, std::size_t size) {
  bytes_.clear();
  entries_.clear();
  if (!data || size == 0) return false;
  bytes_.assign(static_cast<const char*>(data), size);
  ReaderPtr reader = OpenReader(bytes_);
  bool ok = reader != nullptr;
  archive_entry* entry = nullptr;
  for (std::size_t index = 0; ok; ++index) {
    const int status = archive_read_next_header(reader.get(), &entry);
    if (status == ARCHIVE_EOF) break;
    ok = status == ARCHIVE_OK;
    const char* name = ok ? archive_entry_pathname(entry) : nullptr;
    if (name)
      entries_.emplace(name, Entry{index, archive_entry_size_is_set(entry) ? archive_entry_size(entry) : -1});
  }
  if (!ok) {
    bytes_.clear();
    entries_.clear();
  }
  return ok;
}

std::optional<std::string> ResourceZip::Read(std::string_view path) const {
  const auto found = entries_.find(NormalizePath(path));
  if (found == entries_.end()) return std::nullopt;
  const Entry& wanted = found->second;
  if (wanted.size < 0 || static_cast<std::uint64_t>(wanted.size) > kMaxEntrySize) return std::nullopt;
  ReaderPtr reader = OpenReader(bytes_);
  if (!reader) return std::nullopt;
  archive_entry* entry = nullptr;
  for (std::size_t index = 0; index <= wanted.index; ++index) {
    if (archive_read_next_header(reader.get(), &entry) != ARCHIVE_OK) return std::nullopt;
  }
  std::string out(static_cast<std::size_t>(wanted.size), '\0');
  std::size_t done = 0;
  while (done < out.size()) {
    const la_ssize_t n = archive_read_data(reader.get(), out.data() + done, out.size() - done);
    if (n <= 0) return std::nullopt;
    done += static_cast<std::size_t>(n);
  }
  return out;
}

}  // namespace ui
