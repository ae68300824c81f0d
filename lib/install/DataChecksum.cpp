#include "install/DataChecksum.h"

#include <zlib.h>

namespace install {

std::optional<DataChecksum> DataChecksum::For(const RarFileHeader& header) {
  if (!header.crc32) return std::nullopt;
  return DataChecksum(*header.crc32);
}

DataChecksum::DataChecksum(std::uint32_t expected) : expected_(expected), crc_(crc32_z(0, nullptr, 0)) {}

void DataChecksum::Add(const void* block, std::size_t length) {
  // An empty block may come without an address, and zlib takes a null one as a request to start over.
  if (length == 0) return;
  crc_ = crc32_z(crc_, static_cast<const Bytef*>(block), length);
}

bool DataChecksum::Matches() const {
  return crc_ == expected_;
}

}  // namespace install
