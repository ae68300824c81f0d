#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "install/RarHeaders.h"

namespace install {

// The checksum a RAR 5 file header gives its data, computed over the data as it is written. libarchive
// 3.6.2 checks a stored entry's never, and a compressed entry's only when its size comes out as declared.
class DataChecksum {
 public:
  // Nothing to check when the header gives no CRC32.
  static std::optional<DataChecksum> For(const RarFileHeader& header);

  // The data's next bytes, in order.
  void Add(const void* block, std::size_t length);
  bool Matches() const;

 private:
  explicit DataChecksum(std::uint32_t expected);

  std::uint32_t expected_;
  unsigned long crc_;
};

}  // namespace install
