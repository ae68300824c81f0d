#include "install/SpaceBound.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <cstdint>

namespace install {
namespace {

// Between two looks at the free space at most this much is taken on trust.
constexpr std::int64_t kLookEvery = std::int64_t{8} << 20;

}  // namespace

bool SpaceBound::Take(std::int64_t bytes) {
  bytes = (bytes + block_ - 1) / block_ * block_;
  if (bytes <= left_) {
    left_ -= bytes;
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
  left_ = std::min(room, kLookEvery);
  return true;
}

}  // namespace install
