#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "install/RarHeaders.h"

namespace install {

// Before libarchive reads the archive at all: false for a RAR archive that must not be read, because one of
// its entries is encrypted (libarchive 3.6.2 skips a stored RAR 5 entry's encryption record and hands on
// the ciphertext) or names a link target of PATH_MAX bytes or more (libarchive reads a RAR 4 link's target,
// its data, whole into memory with the header), because it holds more than `maxEntries` file headers, or
// because its headers cannot be followed to the end; and for a program that holds one (self-extracting).
// True for anything else, which is not RAR or holds none of these.
bool RarMayBeRead(const std::string& archivePath, std::int64_t maxEntries);

// The file headers of a RAR archive in step with libarchive's reader: after each entry libarchive returns,
// the reader stands right after the entry's header (after a RAR 4 link's target, which it reads with the
// header), and the next file header must end there.
class RarHeadersInStep {
 public:
  explicit RarHeadersInStep(const std::string& archivePath) : headers_(archivePath) {}

  RarFormat format() const { return headers_.format(); }
  // The header of the entry libarchive has just returned, the reader standing at `position`; nothing when
  // the next file header does not end there (the two parsers disagree about the archive).
  std::optional<RarFileHeader> Next(std::int64_t position);

 private:
  RarHeaders headers_;
};

}  // namespace install
