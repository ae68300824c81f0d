/*
 * Makes libarchive readers owned by a unique_ptr whose deleter closes and then frees them. It
 * opens each reader limited to zip, RAR 4, RAR 5 and 7z.
 */
#include "install/ArchiveHandles.h"

#include <archive.h>

namespace install {

void ArchiveReaderRelease::operator()(archive* reader) const {
  archive_read_close(reader);
  archive_read_free(reader);
}

ArchiveReader OpenArchiveReader(const std::string& archivePath, bool zipNamesCp936) {
  ArchiveReader reader(archive_read_new());
  if (!reader) return nullptr;
  // These formats decompress their own data: no outer filter (gzip, xz, ...) is needed or allowed.
  if (archive_read_support_format_zip(reader.get()) != ARCHIVE_OK ||
      archive_read_support_format_rar(reader.get()) != ARCHIVE_OK ||
      archive_read_support_format_rar5(reader.get()) != ARCHIVE_OK ||
      archive_read_support_format_7zip(reader.get()) != ARCHIVE_OK) {
    // Any failure returns null, and the unique_ptr's deleter releases the half-built reader.
    return nullptr;
  }
  // The CP936 reading is a zip option, set before the file is opened.
  if (zipNamesCp936 && archive_read_set_options(reader.get(), "zip:hdrcharset=CP936") != ARCHIVE_OK) {
    return nullptr;
  }
  if (archive_read_open_filename(reader.get(), archivePath.c_str(), 10240) != ARCHIVE_OK) return nullptr;
  return reader;
}

}  // namespace install
