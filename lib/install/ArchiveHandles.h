#pragma once

#include <memory>
#include <string>

struct archive;

namespace install {

// A libarchive reader that is closed and freed however its owner's scope ends.
struct ArchiveReaderRelease {
  void operator()(archive* reader) const;
};
using ArchiveReader = std::unique_ptr<archive, ArchiveReaderRelease>;

// A reader of the formats an archive's name may promise, zip, RAR 4, RAR 5 and 7z, and of no other (an
// mtree text or an ISO image named game.zip is not read), opened on the file at `archivePath` with blocks
// of 10240 bytes; null when it cannot be made or opened. Zip names without the UTF-8 flag are read in code
// page 936, as Chinese Windows writes them, when `zipNamesCp936` (otherwise they are taken as UTF-8); RAR 4
// names and link targets without a Unicode form keep their bytes, for the extraction to read (EntryText).
ArchiveReader OpenArchiveReader(const std::string& archivePath, bool zipNamesCp936);

}  // namespace install
