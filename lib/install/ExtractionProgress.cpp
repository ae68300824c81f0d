#include "install/ExtractionProgress.h"

#include <algorithm>

#include "install/Percent.h"

namespace install {

bool ExtractionProgress::Add(std::size_t length) {
  done_.fetch_add(static_cast<std::int64_t>(length));
  const std::lock_guard lock(mutex_);
  // Read under the lock: a count read later is never smaller, so neither is its percentage, unless the
  // count runs past the total and has none.
  told_ = std::max(told_, ProgressPercent(done_.load(), total_).value_or(0));
  return sink_(told_);
}

}  // namespace install
