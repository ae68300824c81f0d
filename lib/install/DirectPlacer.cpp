/*
 * Writes one file's blocks at the offsets they name through the writer's descriptor. It tracks
 * where the blocks end so that FinishFile can give the file its length.
 */
#include "install/DirectPlacer.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace install {
namespace {

bool WriteAll(int file, const void* block, std::size_t length, std::int64_t offset) {
  const char* bytes = static_cast<const char*>(block);
  while (length > 0) {
    // Writes at an explicit offset, so blocks may land anywhere and skipped ranges stay holes.
    const ssize_t written = pwrite(file, bytes, length, offset);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    length -= static_cast<std::size_t>(written);
    offset += written;
  }
  return true;
}

}  // namespace

bool DirectPlacer::CreateFile(const EntryPath& path, mode_t mode, const EntryTimes& times) {
  file_ = writer_.CreateFile(path, mode);
  times_ = times;
  end_ = 0;
  filled_ = 0;
  return static_cast<bool>(file_);
}

// The reader has checked that the block ends within the 64-bit range.
bool DirectPlacer::Write(const void* block, std::size_t length, std::int64_t offset, std::int64_t cost) {
  // The cost is taken before writing, so a block refused by the budget writes nothing.
  if (!budget_.TakeBytes(cost) || !WriteAll(file_.get(), block, length, offset)) return false;
  const std::int64_t blockEnd = offset + static_cast<std::int64_t>(length);
  end_ = std::max(end_, blockEnd);
  // An empty block moves only end_. After data ending at 500, an empty block at 1000 leaves
  // filled_ 500 and end_ 1000, a trailing hole.
  if (length > 0) filled_ = std::max(filled_, blockEnd);
  return progress_.Add(length);
}

bool DirectPlacer::FinishFile() {
  return writer_.FinishFile(std::move(file_), filled_, end_, times_);
}

}  // namespace install
