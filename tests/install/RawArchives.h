#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testarchive {

// Archives written byte by byte (stored, no compression), for what libarchive's writer cannot write: the
// names and flags that Windows tools put in zip and RAR 4 archives. Every entry's time is kEntryTime.

struct RawZipEntry {
  std::string name;  // the header's bytes, in whatever code page
  std::string data;
  bool folder = false;
  bool utf8Flag = false;           // general purpose bit 11: the name is UTF-8
  std::string unicodePath;         // an Info-ZIP Unicode path field with this UTF-8 name; none when empty
  unsigned unixMode = 0;           // type and permissions as a Unix zip tool stores them; 0: made on Windows
  std::int64_t declaredSize = -1;  // the uncompressed size the headers claim; the data's own when negative
};
std::string RawZip(const std::vector<RawZipEntry>& entries);

struct RawRarEntry {
  enum class Kind { kFile, kFolder, kSymlink };
  Kind kind = Kind::kFile;
  std::string name;        // the header's bytes (the OEM code page)
  std::u16string unicode;  // the Unicode form WinRAR adds after the OEM name; none when empty
  std::string data;        // a file's bytes or a link's target
};
// A RAR 4 archive (RAR 5 writers no longer write this format).
std::string RawRar4(const std::vector<RawRarEntry>& entries);

struct RawRar5Entry {
  enum class Kind { kFile, kFolder, kSymlink };
  Kind kind = Kind::kFile;
  std::string name;                // the header's bytes (UTF-8, unless a test says otherwise)
  std::string data;                // a file's bytes, stored, or a link's target
  bool crc = true;                 // the file header carries the CRC32 of the data
  bool wrongCrc = false;           // ... and it is not the data's
  std::int64_t declaredSize = -1;  // the unpacked size the header declares; the data's own when negative
  bool encrypted = false;          // a file encryption record (AES-256) before the data, left as it is
  std::string blake2;              // a hash record with these 32 bytes (BLAKE2sp) when not empty
};
// A RAR 5 archive whose files are stored (compression method 0), made on Unix, each with its time.
std::string RawRar5(const std::vector<RawRar5Entry>& entries);

// A tar of one hard link that carries a body of its own, which libarchive's writer does not write.
std::string RawTarHardLink(const std::string& name, const std::string& target, const std::string& body);

}  // namespace testarchive
