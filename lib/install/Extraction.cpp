#include "install/Extraction.h"

#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <optional>

#include "install/ArchiveEntryNames.h"
#include "install/ArchiveEntryPaths.h"
#include "install/ArchiveHandles.h"
#include "install/ArchiveMeasure.h"
#include "install/Percent.h"
#include "install/ThreadUtf8Locale.h"
#include "service/MainWindowLink.h"
#include "service/Worker.h"
#include "service/WorkerMessages.h"

namespace install {
namespace {

// The destination with every symbolic link resolved: the disk writer refuses to write through a link,
// and would otherwise refuse a destination that merely lies behind one.
std::optional<std::string> RealFolder(const std::string& folder) {
  std::error_code error;
  const std::filesystem::path real = std::filesystem::canonical(folder, error);
  if (error || !std::filesystem::is_directory(real, error)) return std::nullopt;
  return real.string();
}

// Rewrites the entry's name, and its hard-link target if it has one, to absolute paths under `root`, so
// that the writer never resolves them against the process's current folder.
bool PlaceUnderRoot(archive_entry* entry, bool fromZip, const std::string& root) {
  const std::optional<std::string> name = EntryNameUtf8(entry, fromZip);
  if (!name) return false;
  const std::optional<std::string> path = PathUnderRoot(root, *name);
  if (!path || archive_entry_update_pathname_utf8(entry, path->c_str()) == 0) return false;
  // A symbolic link may only lead down from where it lies: its target obeys the rule of names. That holds
  // wherever it ends up, also where a hard link to it places it at another depth.
  if (archive_entry_filetype(entry) == AE_IFLNK) {
    const char* target = archive_entry_symlink_utf8(entry);
    if (target == nullptr || !IsContainedEntryName(target)) return false;
  }
  if (archive_entry_hardlink(entry) == nullptr && archive_entry_hardlink_w(entry) == nullptr) return true;
  const char* target = archive_entry_hardlink_utf8(entry);
  if (target == nullptr) return false;
  const std::optional<std::string> targetPath = PathUnderRoot(root, target);
  return targetPath && archive_entry_update_hardlink_utf8(entry, targetPath->c_str()) != 0;
}

// Bytes written so far against the archive's declared total, and the percentage the window last got.
struct Progress {
  std::int64_t done = 0;
  std::int64_t total = 0;
  int lastSent = 0;
};

// After a data block: false once the install page is no longer shown, which ends the extraction. The
// window hears of a percentage (1 to 100) only when it changes: each message is a round trip to the UI
// thread, and a block of a few kilobytes rarely moves the percentage.
bool ReportProgress(Progress& progress, std::size_t length) {
  progress.done += static_cast<std::int64_t>(length);
  if (!service::IsPageShown(PAGE_INSTALL)) return false;
  const std::optional<int> percent = ProgressPercent(progress.done, progress.total);
  if (percent && *percent != progress.lastSent) {
    progress.lastSent = *percent;
    service::SendToMainWindow<MSG_EXTRACT_PROGRESS>(service::Percent{*percent});
  }
  return true;
}

bool CopyData(archive* reader, archive* writer, Progress& progress) {
  for (;;) {
    const void* block = nullptr;
    std::size_t length = 0;
    la_int64_t offset = 0;
    const int result = archive_read_data_block(reader, &block, &length, &offset);
    if (result == ARCHIVE_EOF) return true;
    if (result != ARCHIVE_OK) return false;
    if (archive_write_data_block(writer, block, length, offset) != ARCHIVE_OK) return false;
    if (!ReportProgress(progress, length)) return false;
  }
}

void RunExtraction(const ExtractionRequest& request) {
  service::EndWorker<MSG_EXTRACT_DONE, MSG_EXTRACT_FAILED>(
      PAGE_INSTALL, ExtractArchive(request.archivePath, request.destinationFolder));
}

}  // namespace

bool ExtractArchive(const std::string& archivePath, const std::string& destinationFolder) {
  const ThreadUtf8Locale utf8;
  const std::optional<std::string> root = RealFolder(destinationFolder);
  if (!root) return false;
  Progress progress;
  progress.total = MeasureArchive(archivePath);

  // The writer is declared first so that it is closed after the reader, on every way out.
  const DiskWriter writer = NewDiskWriter();
  if (!writer) return false;
  const ArchiveReader reader = OpenArchiveReader(archivePath);
  if (!reader) return false;
  // An entry named like the archive would overwrite the file being read.
  struct stat archiveFile {};
  if (stat(archivePath.c_str(), &archiveFile) == 0) {
    archive_write_disk_set_skip_file(writer.get(), archiveFile.st_dev, archiveFile.st_ino);
  }

  archive_entry* entry = nullptr;
  for (;;) {
    const int result = archive_read_next_header(reader.get(), &entry);
    if (result == ARCHIVE_EOF) return true;
    if (result != ARCHIVE_OK) return false;
    const bool fromZip = (archive_format(reader.get()) & ARCHIVE_FORMAT_BASE_MASK) == ARCHIVE_FORMAT_ZIP;
    if (!PlaceUnderRoot(entry, fromZip, *root)) return false;
    if (archive_write_header(writer.get(), entry) != ARCHIVE_OK) return false;
    // Every entry's data is copied, also where no size was declared; a declared-empty entry ends at the
    // first read.
    if (!CopyData(reader.get(), writer.get(), progress)) return false;
    if (archive_write_finish_entry(writer.get()) != ARCHIVE_OK) return false;
  }
}

void StartExtraction(const std::string& archivePath, const std::string& destinationFolder) {
  service::StartWorker<MSG_EXTRACT_FAILED>(
      PAGE_INSTALL,
      [request = ExtractionRequest{archivePath, destinationFolder}] { RunExtraction(request); });
}

}  // namespace install
