#include "install/DirectPlacer.h"

#include <unistd.h>

#include <cerrno>
#include <utility>

namespace install {
namespace {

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

}  // namespace

bool DirectPlacer::CreateFile(const EntryPath& path, mode_t mode) {
  file_ = writer_.CreateFile(path, mode);
  return static_cast<bool>(file_);
}

bool DirectPlacer::Write(const void* block, std::size_t length, std::int64_t offset, std::int64_t cost) {
  return budget_.TakeBytes(cost) && WriteAll(file_.get(), block, length, offset) && progress_.Add(length);
}

bool DirectPlacer::FinishFile(std::int64_t filled, std::int64_t end, const EntryTimes& times) {
  return writer_.FinishFile(std::move(file_), filled, end, times);
}

}  // namespace install
