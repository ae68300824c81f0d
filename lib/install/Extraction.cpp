#include "install/Extraction.h"

#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "install/ArchiveEntryPaths.h"
#include "install/ArchiveHandles.h"
#include "install/ArchiveMeasure.h"
#include "install/BeneathWriter.h"
#include "install/DataChecksum.h"
#include "install/EntryText.h"
#include "install/ExtractionBounds.h"
#include "install/ExtractionBudget.h"
#include "install/Percent.h"
#include "install/RarPrecheck.h"
#include "install/ThreadUtf8Locale.h"
#include "install/TopLevelName.h"

namespace install {
namespace {

// The destination with every symbolic link resolved; its length bounds the entry names (every extracted
// file must stay reachable by a path shorter than PATH_MAX).
std::optional<std::string> RealFolder(const std::string& folder) {
  std::error_code error;
  const std::filesystem::path real = std::filesystem::canonical(folder, error);
  if (error || !std::filesystem::is_directory(real, error)) return std::nullopt;
  return real.string();
}

// Bytes written so far against the archive's declared total.
struct Progress {
  std::int64_t done = 0;
  std::int64_t total = 0;
};

// After a data block: the sink hears how far the extraction is and may end it.
bool ReportProgress(Progress& progress, std::size_t length, const ProgressSink& sink) {
  progress.done += static_cast<std::int64_t>(length);
  return sink(ProgressPercent(progress.done, progress.total).value_or(0));
}

bool IsRar(int format) {
  const int base = format & ARCHIVE_FORMAT_BASE_MASK;
  return base == ARCHIVE_FORMAT_RAR || base == ARCHIVE_FORMAT_RAR_V5;
}

enum class EntryKind { kFile, kFolder, kSymlink, kHardLink, kRefused };

// What the entry is. A link target decides nothing on its own: an entry that carries a symbolic-link
// target must say it is a symbolic link, one that names a hard-link target must say it is a file. Only
// files, folders and links are made; FIFOs, sockets and devices are refused.
EntryKind KindOf(archive_entry* entry) {
  const bool symlinkTarget =
      archive_entry_symlink(entry) != nullptr || archive_entry_symlink_w(entry) != nullptr;
  const bool hardLinkTarget =
      archive_entry_hardlink(entry) != nullptr || archive_entry_hardlink_w(entry) != nullptr;
  const mode_t type = archive_entry_filetype(entry);
  if (hardLinkTarget) return !symlinkTarget && type == AE_IFREG ? EntryKind::kHardLink : EntryKind::kRefused;
  if (symlinkTarget) return type == AE_IFLNK ? EntryKind::kSymlink : EntryKind::kRefused;
  if (type == AE_IFREG) return EntryKind::kFile;
  if (type == AE_IFDIR) return EntryKind::kFolder;
  return EntryKind::kRefused;
}

// The entry's times; a file without an access time gets the present one, as bsdtar gives it.
EntryTimes TimesOf(archive_entry* entry) {
  EntryTimes times;
  if (archive_entry_mtime_is_set(entry)) {
    times.modification = {archive_entry_mtime(entry), archive_entry_mtime_nsec(entry)};
    times.access = {0, UTIME_NOW};
  }
  if (archive_entry_atime_is_set(entry))
    times.access = {archive_entry_atime(entry), archive_entry_atime_nsec(entry)};
  return times;
}

bool WriteAll(int file, const void* block, std::size_t length, std::int64_t offset) {
  const char* bytes = static_cast<const char*>(block);
  while (length > 0) {
    const ssize_t written = pwrite(file, bytes, length, offset);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    length -= static_cast<std::size_t>(written);
    offset += written;
  }
  return true;
}

class Extraction {
 public:
  Extraction(archive* reader, BeneathWriter& writer, const ExtractionBounds& bounds,
             const std::string& archivePath, const std::string& archiveName, std::size_t room,
             std::int64_t total, const ProgressSink& sink)
      : reader_(reader),
        writer_(writer),
        budget_(writer.root(), bounds),
        archiveName_(archiveName),
        rarHeaders_(archivePath),
        room_(room),
        sink_(sink) {
    progress_.total = total;
    writer_.BeforeParentFolder([this] { return budget_.TakeEntry(); });
  }
  ~Extraction() { writer_.BeforeParentFolder({}); }
  Extraction(const Extraction&) = delete;
  Extraction& operator=(const Extraction&) = delete;

  // Every entry in turn; true at the end of the archive.
  bool Run() {
    archive_entry* entry = nullptr;
    for (;;) {
      const int result = archive_read_next_header(reader_, &entry);
      if (result == ARCHIVE_EOF) return true;
      if (result != ARCHIVE_OK || !budget_.TakeEntry() || !Place(entry)) return false;
    }
  }

 private:
  bool Place(archive_entry* entry) {
    if (archive_entry_is_encrypted(entry)) return false;
    // A RAR entry is read only with its header as our parser finds it in step with libarchive's reader.
    std::optional<RarFileHeader> rar;
    if (IsRar(archive_format(reader_)) || rarHeaders_.format() != RarFormat::kNone) {
      if (!IsRar(archive_format(reader_))) return false;
      rar = rarHeaders_.Next(archive_filter_bytes(reader_, 0));
      if (!rar || rar->encrypted) return false;
    }
    std::optional<bool> rar4Unicode;
    if (rarHeaders_.format() == RarFormat::kRar4) rar4Unicode = rar->unicodeName;
    const std::optional<std::string> name = text_.Name(entry, rar4Unicode);
    if (!name) return false;
    const std::optional<EntryPath> path = EntryComponents(*name, room_);
    if (!path) return false;
    const EntryKind kind = KindOf(entry);
    // The destination itself ("." or "./") is never changed.
    if (path->empty()) return kind == EntryKind::kFolder;
    if (!IsAllowedTopLevelName(path->front(), archiveName_)) return false;
    const EntryTimes times = TimesOf(entry);
    switch (kind) {
      case EntryKind::kFolder:
        return writer_.MakeFolder(*path, archive_entry_perm(entry), times);
      case EntryKind::kFile:
        return PlaceFile(entry, *path, times, rar ? DataChecksum::For(*rar) : std::nullopt);
      case EntryKind::kSymlink: {
        const std::optional<std::string> target = text_.SymlinkTarget(entry, rar4Unicode);
        const EntryPath folder(path->begin(), path->end() - 1);
        return target && LinkTargetStaysInside(folder, *target) && writer_.MakeSymlink(*path, *target, times);
      }
      case EntryKind::kHardLink: {
        // A hard link shares its target's data; one that brings data of its own would rewrite the target.
        if (archive_entry_size_is_set(entry) && archive_entry_size(entry) > 0) return false;
        const std::optional<std::string> target = text_.HardLinkTarget(entry);
        if (!target) return false;
        const std::optional<EntryPath> targetPath = EntryComponents(*target, room_);
        return targetPath && !targetPath->empty() && writer_.MakeHardLink(*path, *targetPath);
      }
      case EntryKind::kRefused:
        break;
    }
    return false;
  }

  // Only a regular file's data is read, whether its size was declared or not; a folder's or a link's is
  // never asked for (the RAR 5 reader refuses to give a folder's).
  bool PlaceFile(archive_entry* entry, const EntryPath& path, const EntryTimes& times,
                 std::optional<DataChecksum> checksum) {
    UniqueFd file = writer_.CreateFile(path, archive_entry_perm(entry));
    if (!file) return false;
    FileData data;
    const bool copied = CopyData(file.get(), data, checksum);
    const bool finished = writer_.FinishFile(std::move(file), data.filled, data.end, times);
    // Less data than the header declares is a damaged archive, not a file to be made up with a hole.
    const bool whole = !archive_entry_size_is_set(entry) || data.end >= archive_entry_size(entry);
    return copied && finished && whole && (!checksum || checksum->Matches());
  }

  // Where a file's data ends: the end of its last block (an empty block past the others ends a sparse file
  // in a hole), and of its last block that held bytes.
  struct FileData {
    std::int64_t end = 0;
    std::int64_t filled = 0;
  };

  // The checksum, when there is one, is of the data in order: then every block must follow the last.
  bool CopyData(int file, FileData& data, std::optional<DataChecksum>& checksum) {
    for (;;) {
      const void* block = nullptr;
      std::size_t length = 0;
      la_int64_t offset = 0;
      const int result = archive_read_data_block(reader_, &block, &length, &offset);
      if (result == ARCHIVE_EOF) return true;
      if (result != ARCHIVE_OK || offset < 0) return false;
      std::int64_t blockEnd = 0;
      if (__builtin_add_overflow(offset, length, &blockEnd)) return false;
      // A hole before the block costs what it would where files cannot be sparse (exFAT, FAT).
      const std::int64_t hole = std::max<std::int64_t>(offset - data.end, 0);
      if (!budget_.TakeBytes(hole + static_cast<std::int64_t>(length))) return false;
      if (checksum) {
        if (offset != data.end) return false;
        checksum->Add(block, length);
      }
      if (!WriteAll(file, block, length, offset)) return false;
      data.end = std::max(data.end, blockEnd);
      if (length > 0) data.filled = std::max(data.filled, blockEnd);
      if (!ReportProgress(progress_, length, sink_)) return false;
    }
  }

  archive* reader_;
  BeneathWriter& writer_;
  ExtractionBudget budget_;
  std::string archiveName_;
  RarHeadersInStep rarHeaders_;
  EntryText text_;
  std::size_t room_;
  const ProgressSink& sink_;
  Progress progress_;
};

// The archive is read by `archivePath` and the destination opened by `destinationFolder`; `archiveName` is
// the archive's own file name, which no top-level entry may take.
bool Extract(const std::string& archivePath, const std::string& archiveName,
             const std::string& destinationFolder, const ExtractionBounds& bounds, const ProgressSink& sink) {
  const ThreadUtf8Locale utf8;
  const std::optional<std::string> root = RealFolder(destinationFolder);
  if (!root || root->size() + 1 >= PATH_MAX) return false;
  if (!RarMayBeRead(archivePath, bounds.maxEntries)) return false;
  const ArchiveSurvey survey = SurveyArchive(archivePath, bounds.maxEntries);
  if (survey.tooManyEntries) return false;
  const ArchiveReader reader = OpenArchiveReader(archivePath, survey.zipNamesCp936);
  if (!reader) return false;
  // Opened by the name it was given: a descriptor's name in /proc is that very folder, whatever path leads
  // to it by now.
  BeneathWriter writer(destinationFolder, survey.hardLinks);
  if (!writer.valid()) return false;
  struct stat archiveFile {};
  if (stat(archivePath.c_str(), &archiveFile) == 0) writer.Protect(archiveFile.st_dev, archiveFile.st_ino);

  Extraction extraction(reader.get(), writer, bounds, archivePath, archiveName, PATH_MAX - root->size() - 1,
                        survey.total, sink);
  const bool extracted = extraction.Run();
  // Also after a failure: what was extracted keeps the modes it would have had.
  const bool foldersDone = writer.ApplyFolderModes();
  return extracted && foldersDone;
}

std::string DescriptorPath(int fd) {
  return "/proc/self/fd/" + std::to_string(fd);
}

}  // namespace

bool ExtractArchiveWithin(const std::string& archivePath, const std::string& destinationFolder,
                          const ExtractionBounds& bounds, const ProgressSink& sink) {
  return Extract(archivePath, std::filesystem::path(archivePath).filename().string(), destinationFolder,
                 bounds, sink);
}

bool ExtractArchive(const std::string& archivePath, const std::string& destinationFolder,
                    const ProgressSink& sink) {
  return ExtractArchiveWithin(archivePath, destinationFolder, ExtractionBounds{}, sink);
}

bool ExtractOpenArchive(int archive, const std::string& archiveName, int destination,
                        const ProgressSink& sink) {
  return Extract(DescriptorPath(archive), archiveName, DescriptorPath(destination), ExtractionBounds{}, sink);
}

}  // namespace install
