/*
 * Produces UTF-8 entry names. It uses libarchive's own UTF-8 form when there is one; otherwise,
 * for zip entries only, it converts the raw bytes from code page 936 through iconv.
 */
#include "install/ArchiveEntryNames.h"

#include <archive_entry.h>
#include <iconv.h>

namespace install {

std::optional<std::string> Cp936ToUtf8(const std::string& bytes) {
  const iconv_t converter = iconv_open("UTF-8", "CP936");
  if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  // A GBK character is at most two bytes and becomes at most three in UTF-8.
  std::string result(bytes.size() * 2 + 4, '\0');
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  char* out = result.data();
  std::size_t outLeft = result.size();
  // One call converts everything; an invalid sequence fails the call, and a truncated one leaves
  // bytes unread, which also rejects the name.
  const std::size_t converted = iconv(converter, &in, &inLeft, &out, &outLeft);
  iconv_close(converter);
  if (converted == static_cast<std::size_t>(-1) || inLeft != 0) return std::nullopt;
  result.resize(result.size() - outLeft);
  return result;
}

std::optional<std::string> EntryNameUtf8(archive_entry* entry, bool fromZip) {
  if (const char* name = archive_entry_pathname_utf8(entry)) return std::string(name);
  const char* raw = archive_entry_pathname(entry);
  // Non-zip entries without a UTF-8 form give nothing.
  if (!fromZip || raw == nullptr) return std::nullopt;
  return Cp936ToUtf8(raw);
}

}  // namespace install
