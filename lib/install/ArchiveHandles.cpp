#include "install/ArchiveHandles.h"

#include <archive.h>

namespace install {

void ArchiveReaderRelease::operator()(archive* reader) const {
  archive_read_close(reader);
  archive_read_free(reader);
}

void DiskWriterRelease::operator()(archive* writer) const {
  // Closing applies the directory times and permissions that the writer defers to the end.
  archive_write_close(writer);
  archive_write_free(writer);
}

ArchiveReader OpenArchiveReader(const std::string& archivePath) {
  ArchiveReader reader(archive_read_new());
  if (!reader) return nullptr;
  archive_read_support_format_all(reader.get());
  archive_read_support_filter_all(reader.get());
  if (archive_read_open_filename(reader.get(), archivePath.c_str(), 10240) != ARCHIVE_OK) return nullptr;
  return reader;
}

DiskWriter NewDiskWriter() {
  DiskWriter writer(archive_write_disk_new());
  if (!writer) return nullptr;
  // No ARCHIVE_EXTRACT_SECURE_NOABSOLUTEPATHS: every path handed to the writer is absolute, made from the
  // destination's real path, and the entry names were checked before they were joined to it.
  archive_write_disk_set_options(writer.get(), ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_PERM |
                                                   ARCHIVE_EXTRACT_ACL | ARCHIVE_EXTRACT_FFLAGS |
                                                   ARCHIVE_EXTRACT_SECURE_SYMLINKS |
                                                   ARCHIVE_EXTRACT_SECURE_NODOTDOT);
  archive_write_disk_set_standard_lookup(writer.get());
  return writer;
}

}  // namespace install
