#pragma once

#include <optional>
#include <string>

struct archive_entry;

namespace install {

// The entry's name in UTF-8. A zip entry without the UTF-8 flag carries its name in the code page of the
// system that packed it: a name that is valid UTF-8 is taken as it is (Linux and macOS tools write those),
// any other is read in code page 936, which Chinese Windows writes. Nothing when the name cannot be read
// either way. `fromZip` tells whether the entry comes from a zip archive.
std::optional<std::string> EntryNameUtf8(archive_entry* entry, bool fromZip);

// Bytes in code page 936 (GBK) as UTF-8; nothing when they are not valid there.
std::optional<std::string> Cp936ToUtf8(const std::string& bytes);

}  // namespace install
