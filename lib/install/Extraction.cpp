#include "install/Extraction.h"

#include <archive.h>
#include <archive_entry.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "install/ArchiveEntryPaths.h"
#include "install/ArchiveHandles.h"
#include "install/ArchiveMeasure.h"
#include "install/BeneathWriter.h"
#include "install/DataChecksum.h"
#include "install/DirectPlacer.h"
#include "install/EntryText.h"
#include "install/EntryTurns.h"
#include "install/ExtractionBounds.h"
#include "install/ExtractionBudget.h"
#include "install/ExtractionProgress.h"
#include "install/PlacementQueue.h"
#include "install/QueuedPlacer.h"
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

// Threads at most: beyond this the readers' memory and the descriptors (RLIMIT_NOFILE in the confined
// child) grow while the disk, not the processors, sets the pace.
constexpr unsigned kMostThreads = 8;

// The processors this process may run on.
unsigned Processors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  return static_cast<unsigned>(std::max(CPU_COUNT(&set), 1));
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

// What the threads of one extraction share besides the writers' records.
struct Shared {
  ExtractionBudget& budget;
  ExtractionProgress& progress;
  std::string archivePath;
  std::string archiveName;
  std::size_t room;  // bytes an entry's path may take below the destination
};

// One thread's reading of an archive: its reader walks every header in order and hands the entries that
// `turns` gives it (all of them without turns: one thread alone) to `placer`, which makes them.
class Extraction {
 public:
  Extraction(archive* reader, EntryPlacer& placer, const Shared& shared, EntryTurns* turns)
      : reader_(reader),
        placer_(placer),
        turns_(turns),
        archiveName_(shared.archiveName),
        rarHeaders_(shared.archivePath),
        room_(shared.room) {}
  Extraction(const Extraction&) = delete;
  Extraction& operator=(const Extraction&) = delete;

  // Every entry in turn; true at the end of the archive. Reading the next header passes over the data of
  // an entry another thread places (a seekable zip reader seeks past it).
  bool Run() {
    archive_entry* entry = nullptr;
    for (std::size_t index = 0;; ++index) {
      const int result = archive_read_next_header(reader_, &entry);
      if (result == ARCHIVE_EOF) return true;
      if (result != ARCHIVE_OK) return false;
      if (turns_ != nullptr) {
        const EntryTurns::Turn turn = turns_->Reach(index);
        if (turn == EntryTurns::Turn::kStop) return false;
        if (turn == EntryTurns::Turn::kPass) continue;
      }
      // A folder entry costs an entry in the writer, unless its folder was made as a parent already.
      if (!(KindOf(entry) == EntryKind::kFolder || placer_.TakeEntry()) || !Place(entry)) return false;
      if (turns_ != nullptr) turns_->Finish(index);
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
        return placer_.MakeFolder(*path, archive_entry_perm(entry), times);
      case EntryKind::kFile:
        return PlaceFile(entry, *path, times, rar ? DataChecksum::For(*rar) : std::nullopt);
      case EntryKind::kSymlink: {
        const std::optional<std::string> target = text_.SymlinkTarget(entry, rar4Unicode);
        const EntryPath folder(path->begin(), path->end() - 1);
        return target && LinkTargetStaysInside(folder, *target) && placer_.MakeSymlink(*path, *target, times);
      }
      case EntryKind::kHardLink: {
        // A hard link shares its target's data; one that brings data of its own would rewrite the target.
        if (archive_entry_size_is_set(entry) && archive_entry_size(entry) > 0) return false;
        const std::optional<std::string> target = text_.HardLinkTarget(entry);
        if (!target) return false;
        const std::optional<EntryPath> targetPath = EntryComponents(*target, room_);
        return targetPath && !targetPath->empty() && placer_.MakeHardLink(*path, *targetPath);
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
    if (!placer_.CreateFile(path, archive_entry_perm(entry), times)) return false;
    std::int64_t end = 0;
    // A file declared empty has no data to read, and libarchive's own extraction reads none: its RAR 5
    // reader fails when asked for an empty file's data in a solid archive.
    const bool empty = archive_entry_size_is_set(entry) && archive_entry_size(entry) == 0;
    const bool copied = empty || CopyData(end, checksum);
    const bool finished = placer_.FinishFile();
    // Less data than the header declares is a damaged archive, not a file to be made up with a hole.
    const bool whole = !archive_entry_size_is_set(entry) || end >= archive_entry_size(entry);
    return copied && finished && whole && (!checksum || checksum->Matches());
  }

  // `end` becomes where the file's data ends: the end of its last block (an empty block past the others
  // ends a sparse file in a hole). The checksum, when there is one, is of the data in order: then every
  // block must follow the last.
  bool CopyData(std::int64_t& end, std::optional<DataChecksum>& checksum) {
    for (;;) {
      // Another thread's failure ends this file too.
      if (turns_ != nullptr && turns_->stopped()) return false;
      const void* block = nullptr;
      std::size_t length = 0;
      la_int64_t offset = 0;
      const int result = archive_read_data_block(reader_, &block, &length, &offset);
      if (result == ARCHIVE_EOF) return true;
      if (result != ARCHIVE_OK || offset < 0) return false;
      std::int64_t blockEnd = 0;
      if (__builtin_add_overflow(offset, length, &blockEnd)) return false;
      // A hole before the block costs what it would where files cannot be sparse (exFAT, FAT).
      const std::int64_t hole = std::max<std::int64_t>(offset - end, 0);
      if (checksum) {
        if (offset != end) return false;
        checksum->Add(block, length);
      }
      if (!placer_.Write(block, length, offset, hole + static_cast<std::int64_t>(length))) return false;
      end = std::max(end, blockEnd);
    }
  }

  archive* reader_;
  EntryPlacer& placer_;
  EntryTurns* turns_;
  const std::string& archiveName_;
  RarHeadersInStep rarHeaders_;
  EntryText text_;
  std::size_t room_;
};

unsigned ThreadsAsked(const ExtractionBounds& bounds) {
  return bounds.threads > 0 ? static_cast<unsigned>(bounds.threads) : Processors();
}

// How many threads read the archive: one for anything but a zip archive whose headers the survey read
// whole, and for an archive that is not a regular file (its reader could not seek past another thread's
// entries); otherwise as many as asked, or as processors the process may run on, within kMostThreads and
// the archive's entries.
unsigned ThreadsFor(const ExtractionBounds& bounds, const ArchiveSurvey& survey, bool regularFile) {
  if (!survey.inOrder || !regularFile) return 1;
  const unsigned asked = ThreadsAsked(bounds);
  const std::size_t entries = survey.inOrder->size();
  return static_cast<unsigned>(
      std::min<std::size_t>({asked, kMostThreads, std::max<std::size_t>(entries, 1)}));
}

// Several threads, each with a reader of its own on the archive and a writer sharing `writer`'s records;
// the calling thread is one of them. A thread that cannot be started leaves its share to the others.
bool ExtractOnThreads(unsigned threads, bool zipNamesCp936, std::vector<bool> inOrder, BeneathWriter& writer,
                      Shared& shared) {
  EntryTurns turns(std::move(inOrder));
  // Each thread's chain keeps fewer folders open, so that all of them together hold what one would.
  const std::size_t keptLevels = std::max<std::size_t>(BeneathWriter::kKeptLevels / threads, 1);
  std::vector<BeneathWriter> writers;
  for (unsigned i = 0; i < threads; ++i) writers.push_back(BeneathWriter::Sharing(writer, keptLevels));
  const auto work = [&](BeneathWriter& own) {
    const ThreadUtf8Locale utf8;
    const ArchiveReader reader = OpenArchiveReader(shared.archivePath, zipNamesCp936);
    if (!reader) {
      turns.Stop();
      return;
    }
    DirectPlacer placer(own, shared.budget, shared.progress);
    Extraction extraction(reader.get(), placer, shared, &turns);
    if (!extraction.Run()) turns.Stop();
  };
  std::vector<std::thread> others;
  for (unsigned i = 1; i < threads; ++i) {
    try {
      others.emplace_back(work, std::ref(writers[i]));
    } catch (const std::system_error&) {
      break;
    }
  }
  work(writers[0]);
  for (std::thread& other : others) other.join();
  return !turns.stopped();
}

// The calling thread reads and decodes the archive and decides every entry as one thread alone would; a
// thread of its own makes the entries, in the same order, so that decoding never waits for the file
// system. A failure in the writer stops the reader at its next block or entry; the reader, done or failed,
// lets the writer make what it handed over before, which one thread would have made before failing too.
// Without a thread to spare, the calling thread does both.
bool ExtractBesideWriting(archive* reader, BeneathWriter& writer, const Shared& shared,
                          std::int64_t inFlight) {
  DirectPlacer direct(writer, shared.budget, shared.progress);
  PlacementQueue queue(static_cast<std::size_t>(std::max<std::int64_t>(inFlight, 1)));
  bool written = false;
  std::thread writing;
  try {
    writing = std::thread([&] { written = ReplayPlacements(queue, direct); });
  } catch (const std::system_error&) {
    Extraction extraction(reader, direct, shared, nullptr);
    return extraction.Run();
  }
  QueuedPlacer queued(queue);
  Extraction extraction(reader, queued, shared, nullptr);
  const bool read = extraction.Run();
  queue.Close();
  writing.join();
  return read && written;
}

// The archive is read by `archivePath` and the destination opened by `destinationFolder`; `archiveName` is
// the archive's own file name, which no top-level entry may take.
bool Extract(const std::string& archivePath, const std::string& archiveName,
             const std::string& destinationFolder, const ExtractionBounds& bounds, const ProgressSink& sink) {
  const ThreadUtf8Locale utf8;
  const std::optional<std::string> root = RealFolder(destinationFolder);
  if (!root || root->size() + 1 >= PATH_MAX) return false;
  if (!RarMayBeRead(archivePath, bounds.maxEntries)) return false;
  ArchiveSurvey survey = SurveyArchive(archivePath, bounds.maxEntries);
  if (survey.tooManyEntries) return false;
  struct stat archiveFile {};
  const bool archiveKnown = stat(archivePath.c_str(), &archiveFile) == 0;
  const unsigned threads = ThreadsFor(bounds, survey, archiveKnown && S_ISREG(archiveFile.st_mode));
  // One thread reads through the reader opened here; several open theirs once they run.
  ArchiveReader reader;
  if (threads == 1) {
    reader = OpenArchiveReader(archivePath, survey.zipNamesCp936);
    if (!reader) return false;
  }
  // Opened by the name it was given: a descriptor's name in /proc is that very folder, whatever path leads
  // to it by now.
  BeneathWriter writer(destinationFolder, survey.hardLinks);
  if (!writer.valid()) return false;
  if (archiveKnown) writer.Protect(archiveFile.st_dev, archiveFile.st_ino);
  ExtractionBudget budget(writer.root(), bounds, threads);
  writer.BeforeFolder([&budget] { return budget.TakeEntry(); });
  ExtractionProgress progress(survey.total, sink);
  Shared shared{budget, progress, archivePath, archiveName, PATH_MAX - root->size() - 1};

  bool extracted = false;
  if (threads == 1 && ThreadsAsked(bounds) == 1) {
    DirectPlacer placer(writer, budget, progress);
    Extraction extraction(reader.get(), placer, shared, nullptr);
    extracted = extraction.Run();
  } else if (threads == 1) {
    extracted = ExtractBesideWriting(reader.get(), writer, shared, bounds.inFlight);
  } else {
    extracted = ExtractOnThreads(threads, survey.zipNamesCp936, std::move(*survey.inOrder), writer, shared);
  }
  writer.BeforeFolder({});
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
