#include <gtest/gtest.h>

#include <string>

#include "ArchiveMaker.h"
#include "install/ArchiveMeasure.h"
#include "support/TempFolder.h"

namespace {

using testarchive::File;
using testarchive::Folder;
using testarchive::Format;

class ArchiveMeasureTest : public ::testing::Test {
 protected:
  std::filesystem::path Path(const char* name) { return folder_.path() / name; }
  support::TempFolder folder_;
};

TEST_F(ArchiveMeasureTest, SumsTheDeclaredSizes) {
  for (Format format : {Format::kZip, Format::kSevenZip, Format::kTarGz}) {
    const auto archive = Path("sizes.archive");
    ASSERT_TRUE(testarchive::WriteArchive(archive, format,
                                          {Folder("d"), File("d/a", std::string(1000, 'a')),
                                           File("d/empty", ""), File("b", std::string(234, 'b'))}));
    EXPECT_EQ(install::MeasureArchive(archive.string()), 1234);
  }
}

TEST_F(ArchiveMeasureTest, FallsBackToOneGibibyte) {
  const auto foldersOnly = Path("folders.zip");
  ASSERT_TRUE(
      testarchive::WriteArchive(foldersOnly, Format::kZip, {Folder("a"), Folder("a/b"), File("a/e", "")}));
  EXPECT_EQ(install::MeasureArchive(foldersOnly.string()), install::kUnmeasuredArchiveSize);

  EXPECT_EQ(install::MeasureArchive(Path("missing.zip").string()), install::kUnmeasuredArchiveSize);

  const auto notAnArchive = Path("text.zip");
  ASSERT_TRUE(testarchive::WriteBytes(notAnArchive, std::string(5000, 'x')));
  EXPECT_EQ(install::MeasureArchive(notAnArchive.string()), install::kUnmeasuredArchiveSize);

  // A header that cannot be read part-way: the sizes before it do not count.
  const auto damaged = Path("damaged.tar");
  ASSERT_TRUE(testarchive::WriteArchive(damaged, Format::kTar,
                                        {File("a", std::string(600, 'a')), File("b", std::string(10, 'b'))}));
  std::string bytes = testarchive::ReadBytes(damaged);
  // The second header follows the first (512 bytes) and its data (600 bytes in two blocks).
  const std::size_t second = 512 + 1024;
  ASSERT_GT(bytes.size(), second + 512);
  ASSERT_EQ(bytes[second], 'b');
  bytes[second + 150] = 'x';  // inside its checksum field
  ASSERT_TRUE(testarchive::WriteBytes(damaged, bytes));
  EXPECT_EQ(install::MeasureArchive(damaged.string()), install::kUnmeasuredArchiveSize);
}

}  // namespace
