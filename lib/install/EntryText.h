#pragma once

#include <optional>
#include <string>

#include "install/Cp936Text.h"

struct archive_entry;

namespace install {

// An entry's name and link targets as well-formed UTF-8, read the way its archive stores them: libarchive's
// UTF-8 for zip (code page 936 already converted where the archive needs it), 7z and RAR 5; for RAR 4, whose
// reader hands on the bytes as they are, the character set of the entry's own name: Unicode (UTF-16 or
// UTF-8) when the header says so, and a link's target then UTF-8 too, as bsdtar reads it; code page 936
// otherwise, as Chinese Windows writes names. Nothing when the text cannot be read so.
class EntryText {
 public:
  // `rar4Unicode`: for an entry of a RAR 4 archive, whether its header marks the name as Unicode.
  std::optional<std::string> Name(archive_entry* entry, std::optional<bool> rar4Unicode);
  std::optional<std::string> SymlinkTarget(archive_entry* entry, std::optional<bool> rar4Unicode);
  std::optional<std::string> HardLinkTarget(archive_entry* entry);

 private:
  std::optional<std::string> Read(const char* raw, const char* utf8, std::optional<bool> rar4Unicode);

  Cp936Decoder cp936_;
};

}  // namespace install
