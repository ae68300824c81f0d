#include "RawArchives.h"

#include <cstdint>
#include <cstdio>
#include <ctime>

#include "ArchiveMaker.h"

namespace testarchive {
namespace {

std::uint32_t Crc32(const std::string& bytes) {
  std::uint32_t crc = 0xffffffffu;
  for (const char c : bytes) {
    crc ^= static_cast<unsigned char>(c);
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void Put16(std::string& out, unsigned value) {
  out += static_cast<char>(value & 0xff);
  out += static_cast<char>((value >> 8) & 0xff);
}

void Put32(std::string& out, std::uint32_t value) {
  Put16(out, value & 0xffff);
  Put16(out, value >> 16);
}

// kEntryTime as an MS-DOS date (high half) and time (low half), in UTC like the tests' clock.
std::uint32_t DosTime() {
  const std::time_t time = kEntryTime;
  std::tm parts{};
  gmtime_r(&time, &parts);
  const unsigned date =
      static_cast<unsigned>(((parts.tm_year - 80) << 9) | ((parts.tm_mon + 1) << 5) | parts.tm_mday);
  const unsigned clock =
      static_cast<unsigned>((parts.tm_hour << 11) | (parts.tm_min << 5) | (parts.tm_sec / 2));
  return (date << 16) | clock;
}

}  // namespace

std::string RawZip(const std::vector<RawZipEntry>& entries) {
  std::string out;
  std::string central;
  for (const RawZipEntry& entry : entries) {
    // The extended time field gives the exact modification time whatever the local time zone.
    std::string extra;
    Put16(extra, 0x5455);
    Put16(extra, 5);
    extra += '\x01';
    Put32(extra, static_cast<std::uint32_t>(kEntryTime));
    if (!entry.unicodePath.empty()) {
      Put16(extra, 0x7075);
      Put16(extra, static_cast<unsigned>(5 + entry.unicodePath.size()));
      extra += '\x01';
      Put32(extra, Crc32(entry.name));
      extra += entry.unicodePath;
    }
    const unsigned flags = entry.utf8Flag ? 0x0800 : 0;
    const std::uint32_t crc = Crc32(entry.data);
    const std::uint32_t offset = static_cast<std::uint32_t>(out.size());
    std::string common;
    Put16(common, flags);
    Put16(common, 0);  // stored
    Put32(common, DosTime());
    Put32(common, crc);
    Put32(common, static_cast<std::uint32_t>(entry.data.size()));
    Put32(common,
          static_cast<std::uint32_t>(entry.declaredSize < 0 ? entry.data.size() : entry.declaredSize));
    Put16(common, static_cast<unsigned>(entry.name.size()));
    Put16(common, static_cast<unsigned>(extra.size()));

    Put32(out, 0x04034b50);
    Put16(out, 20);
    out += common + entry.name + extra + entry.data;

    Put32(central, 0x02014b50);
    // Made by MS-DOS (Windows), whose attributes are the DOS ones, or by Unix with a mode.
    Put16(central, entry.unixMode != 0 ? (3 << 8) | 20 : 20);
    Put16(central, 20);
    central += common;
    Put16(central, 0);  // comment
    Put16(central, 0);  // disk
    Put16(central, 0);  // internal attributes
    Put32(central, entry.unixMode != 0 ? entry.unixMode << 16 : entry.folder ? 0x10 : 0x20);
    Put32(central, offset);
    central += entry.name + extra;
  }
  const std::uint32_t centralOffset = static_cast<std::uint32_t>(out.size());
  out += central;
  Put32(out, 0x06054b50);
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, static_cast<unsigned>(entries.size()));
  Put16(out, static_cast<unsigned>(entries.size()));
  Put32(out, static_cast<std::uint32_t>(central.size()));
  Put32(out, centralOffset);
  Put16(out, 0);
  return out;
}

namespace {

// A RAR 4 block: its CRC (the low half of the CRC-32 of what follows it) and the rest.
std::string RarBlock(const std::string& afterCrc) {
  std::string block;
  Put16(block, Crc32(afterCrc) & 0xffff);
  return block + afterCrc;
}

// WinRAR's compact Unicode form: a high byte, then groups of four characters, each written here whole as
// its low and high byte (operation 2).
std::string EncodeRarUnicode(const std::u16string& name) {
  std::string encoded(1, '\0');
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (i % 4 == 0) encoded += '\xaa';
    encoded += static_cast<char>(name[i] & 0xff);
    encoded += static_cast<char>(name[i] >> 8);
  }
  return encoded;
}

}  // namespace

std::string RawRar4(const std::vector<RawRarEntry>& entries) {
  std::string out("Rar!\x1a\x07\x00", 7);
  std::string main;
  main += '\x73';
  Put16(main, 0);
  Put16(main, 13);
  Put16(main, 0);
  Put32(main, 0);
  out += RarBlock(main);
  for (const RawRarEntry& entry : entries) {
    const bool folder = entry.kind == RawRarEntry::Kind::kFolder;
    std::string name = entry.name;
    if (!entry.unicode.empty()) name += std::string(1, '\0') + EncodeRarUnicode(entry.unicode);
    unsigned flags = 0x8000;
    if (!entry.unicode.empty()) flags |= 0x0200;
    if (folder) flags |= 0x00e0;
    const unsigned mode = folder ? 040755 : entry.kind == RawRarEntry::Kind::kSymlink ? 0120777 : 0100644;
    std::string header;
    header += '\x74';
    Put16(header, flags);
    Put16(header, static_cast<unsigned>(32 + name.size()));
    Put32(header, static_cast<std::uint32_t>(entry.data.size()));
    Put32(header, static_cast<std::uint32_t>(entry.data.size()));
    header += '\x03';  // made on Unix: the attributes are a mode
    Put32(header, Crc32(entry.data));
    Put32(header, DosTime());
    header += '\x14';  // version 2.0 to extract
    header += '\x30';  // stored
    Put16(header, static_cast<unsigned>(name.size()));
    Put32(header, mode);
    header += name;
    out += RarBlock(header) + entry.data;
  }
  std::string end;
  end += '\x7b';
  Put16(end, 0x4000);
  Put16(end, 7);
  out += RarBlock(end);
  return out;
}

namespace {

// RAR 5's variable-length integer: seven bits a byte, the lowest first, the high bit set on all but the last.
std::string Vint(std::uint64_t value) {
  std::string out;
  do {
    const auto low = static_cast<char>(value & 0x7f);
    value >>= 7;
    out += static_cast<char>(low | (value != 0 ? 0x80 : 0));
  } while (value != 0);
  return out;
}

// A RAR 5 block: the CRC32 of the header, its size, then the header (type, flags and the rest).
std::string Rar5Block(const std::string& header) {
  const std::string sized = Vint(header.size()) + header;
  std::string block;
  Put32(block, Crc32(sized));
  return block + sized;
}

std::string Rar5Record(unsigned type, const std::string& body) {
  const std::string typed = Vint(type) + body;
  return Vint(typed.size()) + typed;
}

}  // namespace

std::string RawRar5(const std::vector<RawRar5Entry>& entries) {
  std::string out("Rar!\x1a\x07\x01\x00", 8);
  out += Rar5Block(Vint(1) + Vint(0) + Vint(0));
  for (const RawRar5Entry& entry : entries) {
    const bool folder = entry.kind == RawRar5Entry::Kind::kFolder;
    const bool link = entry.kind == RawRar5Entry::Kind::kSymlink;
    std::string extra;
    if (entry.encrypted) {
      // AES-256, no password check value: a KDF count of 2^15 and salt and IV of zeros.
      extra += Rar5Record(0x01, Vint(0) + Vint(0) + std::string(1, '\x0f') + std::string(32, '\0'));
    }
    if (!entry.blake2.empty()) extra += Rar5Record(0x02, Vint(0) + entry.blake2);
    if (link) extra += Rar5Record(0x05, Vint(1) + Vint(0) + Vint(entry.data.size()) + entry.data);
    const std::string data = link ? std::string() : entry.data;
    const std::uint64_t unpacked =
        entry.declaredSize >= 0 ? static_cast<std::uint64_t>(entry.declaredSize) : entry.data.size();
    unsigned fileFlags = 0x02;  // a modification time
    if (folder) fileFlags |= 0x01;
    if (entry.crc && !folder) fileFlags |= 0x04;
    std::string fields = Vint(fileFlags) + Vint(folder ? 0 : unpacked);
    fields += Vint(folder ? 040755 : link ? 0120777 : 0100644);
    Put32(fields, static_cast<std::uint32_t>(kEntryTime));
    if (fileFlags & 0x04) Put32(fields, Crc32(data) ^ (entry.wrongCrc ? 0x5a5a5a5au : 0u));
    fields += Vint(0);  // stored
    fields += Vint(1);  // made on Unix: the attributes are a mode
    fields += Vint(entry.name.size()) + entry.name;
    unsigned blockFlags = 0x02;  // a data area, empty or not
    std::string sizes;
    if (!extra.empty()) {
      blockFlags |= 0x01;
      sizes += Vint(extra.size());
    }
    sizes += Vint(data.size());
    out += Rar5Block(Vint(2) + Vint(blockFlags) + sizes + fields + extra) + data;
  }
  out += Rar5Block(Vint(5) + Vint(0) + Vint(0));
  return out;
}

std::string RawTarHardLink(const std::string& name, const std::string& target, const std::string& body) {
  std::string header(512, '\0');
  const auto put = [&header](std::size_t at, const std::string& text) {
    header.replace(at, text.size(), text);
  };
  const auto octal = [](std::uint64_t value, int width) {
    char text[24];
    std::snprintf(text, sizeof text, "%0*llo", width, static_cast<unsigned long long>(value));
    return std::string(text);
  };
  put(0, name);
  put(100, octal(0644, 7));
  put(108, octal(0, 7));
  put(116, octal(0, 7));
  put(124, octal(body.size(), 11));
  put(136, octal(static_cast<std::uint64_t>(kEntryTime), 11));
  put(148, std::string(8, ' '));
  header[156] = '1';
  put(157, target);
  put(257, std::string("ustar\0"
                       "00",
                       8));
  unsigned sum = 0;
  for (const char c : header) sum += static_cast<unsigned char>(c);
  put(148, octal(sum, 6) + std::string("\0 ", 2));
  std::string padded = body;
  padded.resize((body.size() + 511) / 512 * 512, '\0');
  return header + padded + std::string(1024, '\0');
}

}  // namespace testarchive
