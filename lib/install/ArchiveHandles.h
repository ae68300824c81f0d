#pragma once

#include <memory>
#include <string>

struct archive;

namespace install {

// A libarchive reader or disk writer that is closed and freed however its owner's scope ends.
struct ArchiveReaderRelease {
  void operator()(archive* reader) const;
};
struct DiskWriterRelease {
  void operator()(archive* writer) const;
};
using ArchiveReader = std::unique_ptr<archive, ArchiveReaderRelease>;
using DiskWriter = std::unique_ptr<archive, DiskWriterRelease>;

// A reader of every format and filter libarchive knows, opened on the file at `archivePath` with blocks of
// 10240 bytes; null when it cannot be made or opened.
ArchiveReader OpenArchiveReader(const std::string& archivePath);

// The disk writer of an extraction: restores times, permissions, ACLs and file flags, refuses ".." and
// writing through symbolic links, maps owner names with the standard lookup. Null when it cannot be made.
DiskWriter NewDiskWriter();

}  // namespace install
