#include "install/RarHeaders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace install {
namespace {

constexpr std::uint8_t kRar4Signature[] = {'R', 'a', 'r', '!', 0x1a, 0x07, 0x00};
constexpr std::uint8_t kRar5Signature[] = {'R', 'a', 'r', '!', 0x1a, 0x07, 0x01, 0x00};
constexpr std::uint8_t kElf[] = {0x7f, 'E', 'L', 'F'};

// Where libarchive looks for the archive inside a self-extracting one: every 16th byte of the first 512 KiB
// (RAR 5; RAR 4 looks in the first 128 KiB).
constexpr std::int64_t kSelfExtractingReach = 512 << 10;

// Bytes read at once: the headers of a run of small entries come in one read, and a large entry's header
// costs a page beside its data.
constexpr std::size_t kWindow = 4 << 10;

// RAR 5's own bound on a header, which libarchive keeps too.
constexpr std::uint64_t kLargestRar5Header = 2 << 20;

// RAR 4 block types, and the flags of its headers that matter here.
enum Rar4Block : std::uint8_t {
  kMark = 0x72,
  kMain = 0x73,
  kFile = 0x74,
  kComment = 0x75,
  kAuthenticity = 0x76,
  kSubblock = 0x77,
  kRecovery = 0x78,
  kSignature = 0x79,
  kService = 0x7a,
  kEnd = 0x7b,
};
constexpr unsigned kRar4MainPassword = 0x0080;
constexpr unsigned kRar4AddSize = 0x8000;
constexpr unsigned kRar4FilePassword = 0x0004;
constexpr unsigned kRar4Large = 0x0100;
constexpr unsigned kRar4Unicode = 0x0200;
// The fixed part of a RAR 4 file header after its 7 common bytes: sizes, system, CRC, time, versions,
// method, name length and attributes.
constexpr std::size_t kRar4FileFields = 25;

// RAR 5 block types and flags.
enum Rar5Block : std::uint64_t { kRar5Main = 1, kRar5File = 2, kRar5Service = 3, kRar5End = 5 };
constexpr std::uint64_t kRar5Extra = 0x0001;
constexpr std::uint64_t kRar5Data = 0x0002;
constexpr std::uint64_t kRar5FileTime = 0x0002;
constexpr std::uint64_t kRar5FileCrc = 0x0004;
enum Rar5Record : std::uint64_t { kRar5Encryption = 0x01, kRar5Hash = 0x02, kRar5Redirection = 0x05 };

std::uint32_t Le16(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0] | (p[1] << 8));
}

std::uint32_t Le32(const std::uint8_t* p) {
  return Le16(p) | (Le16(p + 2) << 16);
}

// The fields of one header in turn; any read past its end fails, and stays failed.
class Fields {
 public:
  Fields(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  // RAR 5's variable-length number: seven bits a byte, lowest first, at most 8 bytes as libarchive reads.
  bool Vint(std::uint64_t& value) {
    value = 0;
    for (int i = 0; i < 8; ++i) {
      std::uint8_t byte = 0;
      if (!Byte(byte)) return false;
      value |= static_cast<std::uint64_t>(byte & 0x7f) << (7 * i);
      if ((byte & 0x80) == 0) return true;
    }
    return false;
  }
  bool Byte(std::uint8_t& value) {
    const std::uint8_t* at = Take(1);
    if (at != nullptr) value = *at;
    return at != nullptr;
  }
  bool U32(std::uint32_t& value) {
    const std::uint8_t* at = Take(4);
    if (at != nullptr) value = Le32(at);
    return at != nullptr;
  }
  const std::uint8_t* Take(std::uint64_t length) {
    if (length > size_ - offset_) return nullptr;
    const std::uint8_t* at = data_ + offset_;
    offset_ += static_cast<std::size_t>(length);
    return at;
  }
  std::size_t left() const { return size_ - offset_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t offset_ = 0;
};

// `offset` + `length` within the 63-bit range, or nothing.
std::optional<std::int64_t> End(std::int64_t offset, std::uint64_t length) {
  std::int64_t end = 0;
  if (length > static_cast<std::uint64_t>(INT64_MAX) || __builtin_add_overflow(offset, length, &end)) {
    return std::nullopt;
  }
  return end;
}

// The extra area of a RAR 5 file header: a run of records, each its size, its type and its body.
bool ReadRar5Records(Fields records, RarFileHeader& header) {
  while (records.left() > 0) {
    std::uint64_t size = 0;
    if (!records.Vint(size) || size == 0) return false;
    const std::uint8_t* body = records.Take(size);
    if (body == nullptr) return false;
    Fields record(body, static_cast<std::size_t>(size));
    std::uint64_t type = 0;
    if (!record.Vint(type)) return false;
    if (type == kRar5Encryption) {
      header.encrypted = true;
    } else if (type == kRar5Hash) {
      std::uint64_t hashType = 0;
      if (!record.Vint(hashType)) return false;
      const std::uint8_t* hash = hashType == 0 ? record.Take(32) : nullptr;
      if (hashType == 0 && hash == nullptr) return false;
      if (hash != nullptr) {
        header.blake2sp.emplace();
        std::memcpy(header.blake2sp->data(), hash, 32);
      }
    } else if (type == kRar5Redirection) {
      std::uint64_t kind = 0;
      std::uint64_t flags = 0;
      std::uint64_t length = 0;
      if (!record.Vint(kind) || !record.Vint(flags) || !record.Vint(length) ||
          record.Take(length) == nullptr) {
        return false;
      }
      // Unix and Windows symbolic links; hard links and copies name a file of the archive.
      header.link = kind == 1 || kind == 2;
      header.linkTargetLength = static_cast<std::int64_t>(length);
    }
  }
  return true;
}

}  // namespace

RarHeaders::RarHeaders(const std::string& archivePath)
    : file_(open(archivePath.c_str(), O_RDONLY | O_CLOEXEC)) {
  struct stat info {};
  if (!file_ || fstat(file_.get(), &info) != 0) return;
  size_ = info.st_size;
  if (const std::uint8_t* start = Read(0, sizeof kRar5Signature);
      start != nullptr && std::memcmp(start, kRar5Signature, sizeof kRar5Signature) == 0) {
    format_ = RarFormat::kRar5;
    at_ = sizeof kRar5Signature;
    return;
  }
  if (const std::uint8_t* start = Read(0, sizeof kRar4Signature);
      start != nullptr && std::memcmp(start, kRar4Signature, sizeof kRar4Signature) == 0) {
    format_ = RarFormat::kRar4;
    return;
  }
  const std::uint8_t* start = Read(0, sizeof kElf);
  const bool program = start != nullptr &&
                       ((start[0] == 'M' && start[1] == 'Z') || std::memcmp(start, kElf, sizeof kElf) == 0);
  if (!program) return;
  for (std::int64_t offset = 16; offset < std::min(size_, kSelfExtractingReach); offset += 16) {
    const std::uint8_t* at = Read(offset, sizeof kRar4Signature);
    if (at != nullptr && std::memcmp(at, kRar4Signature, 6) == 0) {
      selfExtracting_ = true;
      return;
    }
  }
}

const std::uint8_t* RarHeaders::Read(std::int64_t offset, std::size_t length) {
  const auto end = End(offset, length);
  if (offset < 0 || !end || *end > size_) return nullptr;
  if (offset >= windowAt_ && *end <= windowAt_ + static_cast<std::int64_t>(window_.size())) {
    return window_.data() + (offset - windowAt_);
  }
  const std::size_t want =
      static_cast<std::size_t>(std::min<std::int64_t>(size_ - offset, std::max(length, kWindow)));
  window_.resize(want);
  windowAt_ = offset;
  std::size_t got = 0;
  while (got < want) {
    const ssize_t read =
        pread(file_.get(), window_.data() + got, want - got, offset + static_cast<std::int64_t>(got));
    if (read < 0 && errno == EINTR) continue;
    if (read <= 0) break;
    got += static_cast<std::size_t>(read);
  }
  window_.resize(got);
  return got >= length ? window_.data() : nullptr;
}

std::optional<RarFileHeader> RarHeaders::Damaged() {
  damaged_ = true;
  ended_ = true;
  return std::nullopt;
}

std::optional<RarFileHeader> RarHeaders::Next() {
  if (ended_) return std::nullopt;
  switch (format_) {
    case RarFormat::kRar4:
      return NextRar4();
    case RarFormat::kRar5:
      return NextRar5();
    case RarFormat::kNone:
      break;
  }
  ended_ = true;
  return std::nullopt;
}

std::optional<RarFileHeader> RarHeaders::NextRar4() {
  for (;;) {
    // Every block begins with its CRC, type, flags and size; a file's and a service block's carry data.
    const std::uint8_t* base = Read(at_, 7);
    if (base == nullptr) {
      // libarchive takes an archive that ends without its end block as ended.
      ended_ = true;
      return std::nullopt;
    }
    const std::uint8_t type = base[2];
    const unsigned flags = Le16(base + 3);
    const std::uint32_t size = Le16(base + 5);
    if (type == kMark) {
      if (std::memcmp(base, kRar4Signature, sizeof kRar4Signature) != 0) return Damaged();
      at_ += sizeof kRar4Signature;
      continue;
    }
    if (type == kMain) {
      const std::uint8_t* header = size >= 13 ? Read(at_, size) : nullptr;
      if (header == nullptr || (flags & kRar4MainPassword) != 0) return Damaged();
      if ((crc32(0, header + 2, size - 2) & 0xffff) != Le16(header)) return Damaged();
      at_ += size;
      continue;
    }
    if (type == kFile || type == kService) {
      const std::uint8_t* header = size >= 7 + kRar4FileFields ? Read(at_, size) : nullptr;
      if (header == nullptr || (crc32(0, header + 2, size - 2) & 0xffff) != Le16(header)) return Damaged();
      const std::uint8_t* fields = header + 7;
      std::uint64_t packed = Le32(fields);
      const std::uint8_t system = fields[8];
      const std::uint32_t attributes = Le32(fields + 21);
      if ((flags & kRar4Large) != 0) {
        if (size < 7 + kRar4FileFields + 8) return Damaged();
        packed |= static_cast<std::uint64_t>(Le32(fields + kRar4FileFields)) << 32;
      }
      const auto headerEnd = End(at_, size);
      const auto dataEnd = headerEnd ? End(*headerEnd, packed) : std::nullopt;
      if (!dataEnd) return Damaged();
      at_ = *dataEnd;
      if (type == kService) continue;
      RarFileHeader file;
      file.headerEnd = *headerEnd;
      file.dataEnd = *dataEnd;
      file.encrypted = (flags & kRar4FilePassword) != 0;
      file.unicodeName = (flags & kRar4Unicode) != 0;
      // Made on Unix, macOS or BeOS the attributes are a mode, and a link's target is its data.
      file.link = system >= 3 && system <= 5 && (attributes & 0170000) == 0120000;
      if (file.link) file.linkTargetLength = static_cast<std::int64_t>(packed);
      return file;
    }
    if (type == kEnd) {
      ended_ = true;
      return std::nullopt;
    }
    if (type != kComment && type != kAuthenticity && type != kSubblock && type != kRecovery &&
        type != kSignature) {
      return Damaged();
    }
    std::uint64_t skip = size;
    if (size < 7) return Damaged();
    if ((flags & kRar4AddSize) != 0) {
      const std::uint8_t* header = size >= 11 ? Read(at_, 11) : nullptr;
      if (header == nullptr) return Damaged();
      skip += Le32(header + 7);
    }
    const auto next = End(at_, skip);
    if (!next) return Damaged();
    at_ = *next;
  }
}

std::optional<RarFileHeader> RarHeaders::NextRar5() {
  for (;;) {
    // The header's CRC32, then its size and the header itself, which the CRC covers with the size.
    if (at_ >= size_) {
      // libarchive takes an archive that ends without its end block as ended.
      ended_ = true;
      return std::nullopt;
    }
    const std::uint8_t* start = Read(at_, 4);
    if (start == nullptr) return Damaged();
    const std::uint32_t crc = Le32(start);
    const auto available = static_cast<std::size_t>(std::clamp<std::int64_t>(size_ - at_ - 4, 0, 8));
    const std::uint8_t* sizeBytes = available > 0 ? Read(at_ + 4, available) : nullptr;
    if (sizeBytes == nullptr) return Damaged();
    Fields sizeField(sizeBytes, available);
    std::uint64_t size = 0;
    if (!sizeField.Vint(size) || size == 0 || size > kLargestRar5Header) return Damaged();
    const std::uint64_t sized = size + (available - sizeField.left());
    const std::uint8_t* header = Read(at_ + 4, static_cast<std::size_t>(sized));
    if (header == nullptr || crc32(0, header, static_cast<uInt>(sized)) != crc) return Damaged();
    Fields fields(header + (sized - size), static_cast<std::size_t>(size));
    std::uint64_t type = 0;
    std::uint64_t flags = 0;
    std::uint64_t extraSize = 0;
    std::uint64_t dataSize = 0;
    if (!fields.Vint(type) || !fields.Vint(flags)) return Damaged();
    if ((flags & kRar5Extra) != 0 && !fields.Vint(extraSize)) return Damaged();
    if ((flags & kRar5Data) != 0 && !fields.Vint(dataSize)) return Damaged();
    const auto headerEnd = End(at_ + 4, sized);
    const auto dataEnd = headerEnd ? End(*headerEnd, dataSize) : std::nullopt;
    if (!dataEnd) return Damaged();
    at_ = *dataEnd;
    if (type == kRar5Main) continue;
    if (type == kRar5End) {
      ended_ = true;
      return std::nullopt;
    }
    // An archive whose headers are encrypted, a block of a type libarchive would misread: not followed.
    if ((type != kRar5File && type != kRar5Service) || (flags & kRar5Data) == 0) return Damaged();
    if (type == kRar5Service) continue;

    RarFileHeader file;
    file.headerEnd = *headerEnd;
    file.dataEnd = *dataEnd;
    std::uint64_t fileFlags = 0;
    std::uint64_t unpacked = 0;
    std::uint64_t attributes = 0;
    std::uint64_t compression = 0;
    std::uint64_t system = 0;
    std::uint64_t nameLength = 0;
    std::uint32_t value = 0;
    if (!fields.Vint(fileFlags) || !fields.Vint(unpacked) || !fields.Vint(attributes)) return Damaged();
    if ((fileFlags & kRar5FileTime) != 0 && !fields.U32(value)) return Damaged();
    if ((fileFlags & kRar5FileCrc) != 0) {
      if (!fields.U32(value)) return Damaged();
      file.crc32 = value;
    }
    if (!fields.Vint(compression) || !fields.Vint(system) || !fields.Vint(nameLength) ||
        fields.Take(nameLength) == nullptr) {
      return Damaged();
    }
    file.stored = ((compression >> 7) & 7) == 0;
    // The extra area fills the rest of the header exactly, where libarchive reads it.
    if (fields.left() != extraSize) return Damaged();
    if (!ReadRar5Records(Fields(fields.Take(extraSize), static_cast<std::size_t>(extraSize)), file)) {
      return Damaged();
    }
    return file;
  }
}

}  // namespace install
