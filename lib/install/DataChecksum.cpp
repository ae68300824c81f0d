#include "install/DataChecksum.h"

#include <zlib.h>

namespace install {

std::optional<DataChecksum> DataChecksum::For(const RarFileHeader& header) {
  const bool hashed = header.stored && header.blake2sp;
  if (!header.crc32 && !hashed) return std::nullopt;
  DataChecksum checksum;
  if (header.crc32) {
    checksum.expectedCrc_ = header.crc32;
    checksum.crc_ = crc32_z(0, nullptr, 0);
  }
  if (hashed) {
    checksum.expectedHash_ = header.blake2sp;
    checksum.hash_.emplace();
  }
  return checksum;
}

void DataChecksum::Add(const void* block, std::size_t length) {
  // An empty block may come without an address, and zlib takes a null one as a request to start over.
  if (length == 0) return;
  if (expectedCrc_) crc_ = crc32_z(crc_, static_cast<const Bytef*>(block), length);
  if (hash_) hash_->Update(block, length);
}

bool DataChecksum::Matches() {
  if (expectedCrc_ && crc_ != *expectedCrc_) return false;
  return !hash_ || hash_->Final() == *expectedHash_;
}

}  // namespace install
