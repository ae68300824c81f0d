/*
 * Turns byte counts into the percentage shown while downloading or extracting.
 */
#include "install/Percent.h"

namespace install {

std::optional<int> ProgressPercent(std::int64_t done, std::int64_t total) {
  if (done <= 0 || total <= 0) return std::nullopt;
  const auto percent = static_cast<unsigned __int128>(done) * 100 / static_cast<unsigned __int128>(total);
  // Under 1 % truncates to 0, so 5 of 1000 gives none.
  if (percent < 1 || percent > 100) return std::nullopt;
  return static_cast<int>(percent);
}

}  // namespace install
