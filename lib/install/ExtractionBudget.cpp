#include "install/ExtractionBudget.h"

namespace install {

ExtractionBudget::ExtractionBudget(int folderFd, const ExtractionBounds& bounds)
    : maxEntries_(bounds.maxEntries), space_(folderFd, bounds.reserve, bounds.inodeReserve) {}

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
