#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "install/Blake2sp.h"
#include "install/RarHeaders.h"

namespace install {

// The checksums a RAR 5 file header gives its data, computed over the data as it is written: its CRC32, and
// for a stored entry its BLAKE2sp hash (rar -htb). libarchive 3.6.2 checks a stored entry's never, and a
// compressed entry's only when its size comes out as declared (the extraction fails it otherwise).
class DataChecksum {
 public:
  // Nothing to check when the header gives no CRC32, nor a BLAKE2sp hash of stored data.
  static std::optional<DataChecksum> For(const RarFileHeader& header);

  // The data's next bytes, in order.
  void Add(const void* block, std::size_t length);
  // Ends the computation: call once.
  bool Matches();

 private:
  DataChecksum() = default;

  std::optional<std::uint32_t> expectedCrc_;
  unsigned long crc_ = 0;
  std::optional<std::array<std::uint8_t, 32>> expectedHash_;
  std::optional<Blake2sp> hash_;
};

}  // namespace install
