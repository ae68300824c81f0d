#include "install/ArchiveMeasure.h"

#include <archive.h>
#include <archive_entry.h>

#include <limits>

#include "install/ArchiveHandles.h"

namespace install {

ArchiveSurvey SurveyArchive(const std::string& archivePath, std::int64_t maxEntries) {
  ArchiveSurvey survey;
  const ArchiveReader reader = OpenArchiveReader(archivePath, false);
  if (!reader) return survey;
  std::int64_t total = 0;
  bool clean = true;
  archive_entry* entry = nullptr;
  for (std::int64_t count = 0;; ++count) {
    const int result = archive_read_next_header(reader.get(), &entry);
    if (result == ARCHIVE_EOF) break;
    if (result != ARCHIVE_OK) {
      clean = false;
      break;
    }
    if (count == maxEntries) {
      survey.tooManyEntries = true;
      clean = false;
      break;
    }
    if (__builtin_add_overflow(total, archive_entry_size(entry), &total)) {
      total = std::numeric_limits<std::int64_t>::max();
    }
    // Without the UTF-8 flag libarchive keeps a zip name's bytes as they are; a flagged name is UTF-8.
    const bool zip = (archive_format(reader.get()) & ARCHIVE_FORMAT_BASE_MASK) == ARCHIVE_FORMAT_ZIP;
    if (zip && archive_entry_pathname_utf8(entry) == nullptr) survey.zipNamesCp936 = true;
    if (archive_entry_hardlink(entry) != nullptr || archive_entry_hardlink_w(entry) != nullptr) {
      survey.hardLinks = true;
    }
  }
  if (clean && total > 0) survey.total = total;
  return survey;
}

}  // namespace install
