// Archives whose data does not match what their headers declare, extracted as a plain user: each fails,
// and no file it leaves is longer, or takes more of the disk, than the bytes the archive really holds.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "ArchiveMaker.h"
#include "ExtractionFixture.h"
#include "FolderTree.h"
#include "RawArchives.h"

namespace testarchive {
namespace {

namespace fs = std::filesystem;

struct DamagedCase {
  const char* name;
  const char* archiveName;
  std::function<std::string()> bytes;
  std::uint64_t longest;  // the most data the archive holds for one entry
};

const DamagedCase kDamagedCases[] = {
    // A stored zip entry of 5 bytes that declares 4 GiB (a sparse file of 4 GiB, which a file system without
    // sparse files allocates whole, once followed the header).
    {"ZipStoredEntryDeclaringFourGibibytes", "game.zip",
     [] {
       RawZipEntry entry;
       entry.name = "big.bin";
       entry.data = "hello";
       entry.declaredSize = 0xfffffff0;
       return RawZip({entry});
     },
     5},
};

// libarchive 3.6.2 checks none of these in a stored RAR 5 entry: it extracts the ciphertext of an encrypted
// one, data that does not match the CRC32 of the header, and less data than declared.
RawRar5Entry StoredRar5(std::string data) {
  RawRar5Entry entry;
  entry.name = "game/data.bin";
  entry.data = std::move(data);
  return entry;
}

const DamagedCase kRar5Cases[] = {
    {"Rar5StoredEntryEncrypted", "game.rar",
     [] {
       RawRar5Entry entry = StoredRar5(std::string(64, '\x5a'));
       entry.encrypted = true;
       return RawRar5({entry});
     },
     64},
    {"Rar5StoredEntryWithAWrongCrc32", "game.rar",
     [] {
       RawRar5Entry entry = StoredRar5("data that the CRC32 of the header does not describe");
       entry.wrongCrc = true;
       return RawRar5({entry});
     },
     52},
    {"Rar5StoredEntryShorterThanDeclared", "game.rar",
     [] {
       RawRar5Entry entry = StoredRar5("short");
       entry.declaredSize = 1 << 20;
       return RawRar5({entry});
     },
     5},
};

class DamagedDataTest : public ExtractionTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedDataTest, FailsAndNoFileOutgrowsItsData) {
  const DamagedCase& damaged = GetParam();
  const fs::path archive = download_ / damaged.archiveName;
  ASSERT_TRUE(WriteBytes(archive, damaged.bytes()));
  const std::map<std::string, Node> outside = Outside();

  EXPECT_EQ(ExtractAsPlainUser(archive, download_), false);

  EXPECT_EQ(Outside(), outside);
  for (const auto& [path, node] : ListTree(download_)) {
    if (path == damaged.archiveName || node.type != 'f') continue;
    struct stat info {};
    ASSERT_EQ(lstat((download_ / path).c_str(), &info), 0);
    EXPECT_LE(static_cast<std::uint64_t>(info.st_size), damaged.longest) << path;
    EXPECT_LE(static_cast<std::uint64_t>(info.st_blocks) * 512, damaged.longest + (64 << 10)) << path;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedDataTest, ::testing::ValuesIn(kDamagedCases),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Rar5, DamagedDataTest, ::testing::ValuesIn(kRar5Cases),
                         [](const auto& info) { return std::string(info.param.name); });

// What no check can catch: a stored RAR 5 entry whose header gives neither a CRC32 nor a hash has nothing
// to be checked against (the format allows it; rar always writes one), and extracts as it is.
TEST_F(ExtractionTest, AStoredRar5EntryWithoutAnyChecksumIsNotChecked) {
  RawRar5Entry entry = StoredRar5("no checksum to compare with");
  entry.crc = false;
  const fs::path archive = root() / "game.rar";
  ASSERT_TRUE(WriteBytes(archive, RawRar5({entry})));
  const auto outside = Outside();

  EXPECT_EQ(ExtractAsPlainUser(archive, download_), true);
  EXPECT_EQ(ListTree(download_).size(), 2u);
  EXPECT_EQ(ReadBytes(download_ / "game/data.bin"), "no checksum to compare with");
  EXPECT_EQ(Outside(), outside);
}

}  // namespace
}  // namespace testarchive
