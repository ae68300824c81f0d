#include "install/ArchiveMeasure.h"

#include <archive.h>
#include <archive_entry.h>

#include <limits>

#include "install/ArchiveHandles.h"

namespace install {

std::int64_t MeasureArchive(const std::string& archivePath) {
  const ArchiveReader reader = OpenArchiveReader(archivePath);
  if (!reader) return kUnmeasuredArchiveSize;
  std::int64_t total = 0;
  archive_entry* entry = nullptr;
  for (;;) {
    const int result = archive_read_next_header(reader.get(), &entry);
    if (result == ARCHIVE_EOF) break;
    if (result != ARCHIVE_OK) return kUnmeasuredArchiveSize;
    if (__builtin_add_overflow(total, archive_entry_size(entry), &total)) {
      total = std::numeric_limits<std::int64_t>::max();
    }
  }
  return total > 0 ? total : kUnmeasuredArchiveSize;
}

}  // namespace install
