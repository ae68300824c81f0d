#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "install/UniqueFd.h"

namespace install {

enum class RarFormat { kNone, kRar4, kRar5 };

// What the extraction needs of one file header of a RAR archive, beyond what libarchive tells.
struct RarFileHeader {
  std::int64_t headerEnd = 0;  // where the header ends and its data begins
  std::int64_t dataEnd = 0;    // where its data ends
  bool encrypted = false;      // RAR 4: the password flag; RAR 5: a file encryption record
  bool link = false;  // a symbolic link (RAR 4: made on Unix with a link's mode; RAR 5: a link's redirection)
  std::int64_t linkTargetLength = 0;   // of any redirection, hard links and copies too
  bool unicodeName = false;            // RAR 4: the name is Unicode (UTF-16 after the OEM name, or UTF-8)
  bool stored = false;                 // RAR 5: compression method 0, the data as it is
  std::optional<std::uint32_t> crc32;  // RAR 5: of the unpacked data
  std::optional<std::array<std::uint8_t, 32>> blake2sp;  // RAR 5: likewise, when the archive chose it
};

// The file headers of a RAR 4 or RAR 5 archive, read by our own small parser, one at a time from the start:
// what libarchive 3.6.2 does not check (a stored RAR 5 entry's CRC32 and encryption record) or reads in a
// way the extraction must know (a RAR 4 link's target in the name's character set) is found here. The
// walk follows libarchive's: blocks chained by their sizes, service blocks skipped. Only a file that begins
// with the RAR signature is read; every length is checked against the file and against the format's
// bounds (a RAR 5 header of at most 2 MiB, variable-length numbers of at most 8 bytes), and a header whose
// CRC does not match, or whose fields do not fill it as the format says, ends the walk as damaged.
class RarHeaders {
 public:
  explicit RarHeaders(const std::string& archivePath);

  RarFormat format() const { return format_; }
  // An executable (a Windows or ELF program) that holds a RAR signature where libarchive looks for the
  // archive in a self-extracting one: libarchive would read it, this parser does not.
  bool selfExtracting() const { return selfExtracting_; }

  // The next file header; service blocks (comments, quick-open data) are passed over as libarchive passes
  // them. Nothing at the end of the archive, and nothing for good once a block cannot be read (damaged()),
  // as for an archive whose headers are encrypted.
  std::optional<RarFileHeader> Next();
  bool damaged() const { return damaged_; }

 private:
  // `length` bytes at `offset` of the archive, or null when the file holds fewer.
  const std::uint8_t* Read(std::int64_t offset, std::size_t length);
  std::optional<RarFileHeader> NextRar4();
  std::optional<RarFileHeader> NextRar5();
  std::optional<RarFileHeader> Damaged();

  UniqueFd file_;
  std::int64_t size_ = 0;
  RarFormat format_ = RarFormat::kNone;
  bool selfExtracting_ = false;
  bool damaged_ = false;
  bool ended_ = false;
  std::int64_t at_ = 0;  // the next block
  std::vector<std::uint8_t> window_;
  std::int64_t windowAt_ = 0;
};

}  // namespace install
