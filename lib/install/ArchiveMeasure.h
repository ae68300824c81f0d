#pragma once

#include <cstdint>
#include <string>

namespace install {

// The total that progress is measured against when the archive's own sizes cannot be had: 1 GiB.
inline constexpr std::int64_t kUnmeasuredArchiveSize = std::int64_t{1} << 30;

// The sum of the sizes that the archive's entry headers declare, reading headers only. kUnmeasuredArchiveSize
// when the archive cannot be opened, a header cannot be read cleanly (a warning counts) or the sum is not
// positive. A sum beyond the 64-bit range stays at its largest value.
std::int64_t MeasureArchive(const std::string& archivePath);

}  // namespace install
