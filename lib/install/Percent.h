#pragma once

#include <cstdint>
#include <optional>

namespace install {

// The percentage of `total` that `done` makes, truncated, when there is one to show: 1 to 100. None for
// nothing done yet, no known total, or a count more than 1 % past the total. Worked out in 128 bits, so
// that no size can overflow the product. Both the download and the extraction show their progress by it.
std::optional<int> ProgressPercent(std::int64_t done, std::int64_t total);

}  // namespace install
