/*
 * Tests install::SurveyArchive. It sums the sizes declared by zip and 7z entries. It reports
 * install::kUnmeasuredArchiveSize for a total of zero, a missing file, non-archive bytes, a tar.gz
 * or a damaged header. It sets tooManyEntries only when the entries exceed the given bound.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ArchiveMaker.h"
#include "install/ArchiveMeasure.h"
#include "support/TempFolder.h"

namespace {

using testarchive::File;
using testarchive::Folder;
using testarchive::Format;

// More entries than any archive here holds.
constexpr std::int64_t kBound = 1000;

// Each test gets its own TempFolder; Path names a file inside it.
class ArchiveMeasureTest : public ::testing::Test {
 protected:
  std::filesystem::path Path(const char* name) { return folder_.path() / name; }
  support::TempFolder folder_;
};

TEST_F(ArchiveMeasureTest, SumsTheDeclaredSizes) {
  for (Format format : {Format::kZip, Format::kSevenZip}) {
    const auto archive = Path("sizes.archive");
    ASSERT_TRUE(testarchive::WriteArchive(archive, format,
                                          {Folder("d"), File("d/a", std::string(1000, 'a')),
                                           File("d/empty", ""), File("b", std::string(234, 'b'))}));
    // 1000 + 0 + 234 = 1234. The folder and the empty file add nothing.
    EXPECT_EQ(install::SurveyArchive(archive.string(), kBound).total, 1234);
  }
}

TEST_F(ArchiveMeasureTest, FallsBackToOneGibibyte) {
  const auto foldersOnly = Path("folders.zip");
  // Two folders and an empty file sum to 0, and the test expects the fallback instead of 0.
  ASSERT_TRUE(
      testarchive::WriteArchive(foldersOnly, Format::kZip, {Folder("a"), Folder("a/b"), File("a/e", "")}));
  EXPECT_EQ(install::SurveyArchive(foldersOnly.string(), kBound).total, install::kUnmeasuredArchiveSize);

  EXPECT_EQ(install::SurveyArchive(Path("missing.zip").string(), kBound).total,
            install::kUnmeasuredArchiveSize);

  const auto notAnArchive = Path("text.zip");
  ASSERT_TRUE(testarchive::WriteBytes(notAnArchive, std::string(5000, 'x')));
  EXPECT_EQ(install::SurveyArchive(notAnArchive.string(), kBound).total, install::kUnmeasuredArchiveSize);

  // Formats that no archive name promises are not read.
  const auto tarGz = Path("sizes.tar.gz");
  // The archive is written correctly, so the fallback here comes from the format or name alone.
  ASSERT_TRUE(testarchive::WriteArchive(tarGz, Format::kTarGz, {File("a", std::string(1000, 'a'))}));
  EXPECT_EQ(install::SurveyArchive(tarGz.string(), kBound).total, install::kUnmeasuredArchiveSize);

  // A header that cannot be read part-way: the sizes before it do not count.
  const auto damaged = Path("damaged.zip");
  ASSERT_TRUE(testarchive::WriteArchive(damaged, Format::kZip,
                                        {File("a", std::string(600, 'a')), File("b", std::string(10, 'b'))}));
  std::string bytes = testarchive::ReadBytes(damaged);
  // The search starts at offset 4, which skips the first local header at 0 and finds the one for
  // "b".
  const std::size_t second = bytes.find(std::string("PK\x03\x04", 4), 4);
  ASSERT_NE(second, std::string::npos);
  // This overwrites the signature's last byte (0x04), so "b"'s header no longer reads. The
  // expected total is the fallback, not 600.
  bytes[second + 3] = 0x7f;
  ASSERT_TRUE(testarchive::WriteBytes(damaged, bytes));
  EXPECT_EQ(install::SurveyArchive(damaged.string(), kBound).total, install::kUnmeasuredArchiveSize);
}

// The survey reads one header past the bound and stops there, for any format: an archive the extraction
// refuses is not read to its end.
TEST_F(ArchiveMeasureTest, StopsOneEntryPastTheBound) {
  for (Format format : {Format::kZip, Format::kSevenZip}) {
    const auto archive = Path("many.archive");
    std::vector<testarchive::Entry> entries;
    for (int i = 0; i < 10; ++i) entries.push_back(File(std::to_string(i), "x"));
    ASSERT_TRUE(testarchive::WriteArchive(archive, format, entries));
    // Ten one-byte entries: a bound of 9 is exceeded, while a bound of 10 is not and gives a total
    // of 10.
    EXPECT_TRUE(install::SurveyArchive(archive.string(), 9).tooManyEntries);
    const install::ArchiveSurvey all = install::SurveyArchive(archive.string(), 10);
    EXPECT_FALSE(all.tooManyEntries);
    EXPECT_EQ(all.total, 10);
  }
}

}  // namespace
