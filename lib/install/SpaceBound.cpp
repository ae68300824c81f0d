#include "install/SpaceBound.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <cstdint>

namespace install {
namespace {

// Between two looks at the file system at most this much is taken on trust.
constexpr std::int64_t kLookEvery = std::int64_t{8} << 20;
constexpr std::int64_t kLookEveryInodes = 1024;
constexpr std::int64_t kLargestTake = std::int64_t{1} << 60;

std::int64_t Clamped(unsigned long long value) {
  return value > static_cast<unsigned long long>(INT64_MAX) ? INT64_MAX : static_cast<std::int64_t>(value);
}

}  // namespace

bool SpaceBound::Take(std::int64_t bytes, std::int64_t inodes) {
  // No file system holds this much; the bound keeps the rounding below from overflowing.
  if (bytes > kLargestTake) return false;
  bytes = (bytes + block_ - 1) / block_ * block_;
  if (bytes <= left_ && inodes <= inodesLeft_) {
    left_ -= bytes;
    inodesLeft_ -= inodes;
    return true;
  }
  struct statvfs fileSystem {};
  if (fstatvfs(folder_, &fileSystem) != 0 || fileSystem.f_frsize == 0) return false;
  block_ = static_cast<std::int64_t>(fileSystem.f_frsize);
  bytes = (bytes + block_ - 1) / block_ * block_;
  std::int64_t available = 0;
  if (__builtin_mul_overflow(fileSystem.f_bavail, block_, &available)) {
    available = INT64_MAX;
  }
  const std::int64_t room = available - reserve_ - bytes;
  if (room < 0) return false;
  std::int64_t inodeRoom = INT64_MAX;
  if (fileSystem.f_files != 0) {
    inodeRoom = Clamped(fileSystem.f_favail) - inodeReserve_ - inodes;
    if (inodeRoom < 0) return false;
  }
  left_ = std::min(room, kLookEvery);
  inodesLeft_ = std::min(inodeRoom, kLookEveryInodes);
  return true;
}

}  // namespace install
