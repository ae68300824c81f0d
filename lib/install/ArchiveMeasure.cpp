/*
 * Makes one header-only pass over an archive. It sums the declared sizes, spots hard links,
 * chooses one encoding for zip names and feeds zip entries to EntryOrder. EntryOrder's verdict and
 * the total are kept only when every header was read cleanly.
 */
#include "install/ArchiveMeasure.h"

#include <archive.h>
#include <archive_entry.h>

#include <limits>

#include "install/ArchiveHandles.h"
#include "install/EntryOrder.h"

namespace install {
namespace {

// Links of either kind and encrypted entries are kOther whatever their file type; otherwise
// regular files and folders get their own kinds.
EntryOrder::Kind OrderKindOf(archive_entry* entry) {
  const bool link = archive_entry_symlink(entry) != nullptr || archive_entry_symlink_w(entry) != nullptr ||
                    archive_entry_hardlink(entry) != nullptr || archive_entry_hardlink_w(entry) != nullptr;
  if (link || archive_entry_is_encrypted(entry)) return EntryOrder::Kind::kOther;
  if (archive_entry_filetype(entry) == AE_IFREG) return EntryOrder::Kind::kFile;
  if (archive_entry_filetype(entry) == AE_IFDIR) return EntryOrder::Kind::kFolder;
  return EntryOrder::Kind::kOther;
}

}  // namespace

ArchiveSurvey SurveyArchive(const std::string& archivePath, std::int64_t maxEntries) {
  ArchiveSurvey survey;
  // Opened without the CP936 option, so unflagged zip names come back as their raw bytes.
  const ArchiveReader reader = OpenArchiveReader(archivePath, false);
  if (!reader) return survey;
  std::int64_t total = 0;
  bool clean = true;
  bool zip = false;
  EntryOrder order;
  archive_entry* entry = nullptr;
  for (std::int64_t count = 0;; ++count) {
    const int result = archive_read_next_header(reader.get(), &entry);
    if (result == ARCHIVE_EOF) break;
    if (result != ARCHIVE_OK) {
      clean = false;
      break;
    }
    // Stops on the header after the last allowed one: with maxEntries 3, counts 0 to 2 are taken
    // and the fourth header sets tooManyEntries.
    if (count == maxEntries) {
      survey.tooManyEntries = true;
      clean = false;
      break;
    }
    if (__builtin_add_overflow(total, archive_entry_size(entry), &total)) {
      total = std::numeric_limits<std::int64_t>::max();
    }
    // Without the UTF-8 flag libarchive keeps a zip name's bytes as they are; a flagged name is UTF-8.
    zip = (archive_format(reader.get()) & ARCHIVE_FORMAT_BASE_MASK) == ARCHIVE_FORMAT_ZIP;
    const char* utf8Name = archive_entry_pathname_utf8(entry);
    // A single unflagged name switches the whole archive to CP936.
    if (zip && utf8Name == nullptr) survey.zipNamesCp936 = true;
    if (zip) {
      const char* name = utf8Name != nullptr ? utf8Name : archive_entry_pathname(entry);
      order.Add(name != nullptr ? name : "", utf8Name != nullptr, OrderKindOf(entry));
    }
    if (archive_entry_hardlink(entry) != nullptr || archive_entry_hardlink_w(entry) != nullptr) {
      survey.hardLinks = true;
    }
  }
  if (clean && total > 0) survey.total = total;
  // zip holds the format seen at the last header read.
  if (clean && zip) survey.inOrder = order.InOrder(survey.zipNamesCp936, maxEntries);
  return survey;
}

}  // namespace install
