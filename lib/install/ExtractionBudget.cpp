#include "install/ExtractionBudget.h"

namespace install {

namespace {

// What one other thread may have taken and not yet made: libarchive hands data over in blocks far smaller
// than this, and each entry and parent folder takes a block for its record.
constexpr std::int64_t kBytesInFlight = std::int64_t{4} << 20;
constexpr std::int64_t kInodesInFlight = 2;

}  // namespace

ExtractionBudget::ExtractionBudget(int folderFd, const ExtractionBounds& bounds, unsigned threads)
    : maxEntries_(bounds.maxEntries),
      space_(folderFd, bounds.reserve + (threads - 1) * kBytesInFlight,
             bounds.inodeReserve + (threads - 1) * kInodesInFlight) {}

bool ExtractionBudget::TakeEntry() {
  const std::lock_guard lock(mutex_);
  if (entries_ >= maxEntries_) return false;
  ++entries_;
  return space_.Take(1, 1);
}

bool ExtractionBudget::TakeBytes(std::int64_t bytes) {
  const std::lock_guard lock(mutex_);
  return space_.Take(bytes);
}

}  // namespace install
