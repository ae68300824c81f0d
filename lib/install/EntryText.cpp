/*
 * Picks an entry's text from libarchive's raw bytes or its UTF-8 form by the RAR 4 Unicode flag,
 * and returns it only as well-formed UTF-8.
 */
#include "install/EntryText.h"

#include <archive_entry.h>

#include "install/Utf8Text.h"

namespace install {

std::optional<std::string> EntryText::Read(const char* raw, const char* utf8,
                                           std::optional<bool> rar4Unicode) {
  std::optional<std::string> text;
  if (rar4Unicode && !*rar4Unicode) {
    // Not marked Unicode: the raw bytes are converted from code page 936.
    if (raw != nullptr) text = cp936_.ToUtf8(raw);
  } else if (rar4Unicode) {
    // Marked Unicode: the raw bytes are kept unchanged and must already be UTF-8.
    if (raw != nullptr) text = raw;
  } else if (utf8 != nullptr) {
    text = utf8;
  }
  // The RAR 5 reader, too, hands on a name's bytes as they are.
  if (text && !IsUtf8(*text)) text.reset();
  return text;
}

std::optional<std::string> EntryText::Name(archive_entry* entry, std::optional<bool> rar4Unicode) {
  return Read(archive_entry_pathname(entry), archive_entry_pathname_utf8(entry), rar4Unicode);
}

std::optional<std::string> EntryText::SymlinkTarget(archive_entry* entry, std::optional<bool> rar4Unicode) {
  return Read(archive_entry_symlink(entry), archive_entry_symlink_utf8(entry), rar4Unicode);
}

// No RAR 4 flag is passed, so a hard-link target always comes from libarchive's UTF-8 form.
std::optional<std::string> EntryText::HardLinkTarget(archive_entry* entry) {
  return Read(archive_entry_hardlink(entry), archive_entry_hardlink_utf8(entry), std::nullopt);
}

}  // namespace install
