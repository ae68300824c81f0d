/*
 * Tests skin::WriteSkinZip by writing small archives into a test output folder and reading them
 * back with ReadZip. The sample set mixes deflated and stored files under nested folders, so the
 * checks can see a folder entry for each parent, names in sorted order, each file's chosen method
 * and one shared modification time. The other tests check that the output does not depend on input
 * order, and that bad names, duplicate names and an unwritable path are refused.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "ZipReader.h"
#include "packer/SkinZip.h"

namespace {

// Follows the same rule as TestOutputFolder, but uses its own subfolder.
std::filesystem::path OutputFolder() {
  const char* folder = std::getenv("WIZARD_TEST_OUTPUT");
  std::filesystem::path path = folder ? folder : std::filesystem::temp_directory_path().string();
  path /= "skin_zip_writer";
  std::filesystem::create_directories(path);
  return path;
}

// If the file cannot be opened, the stream yields nothing and the vector is empty.
std::vector<unsigned char> ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The bool picks the method: true gives ZIP_CM_DEFLATE and false gives ZIP_CM_STORE, as the first
// test checks. The two 300-byte runs give one file of each kind at the same size.
std::vector<skin::ZipFile> SampleFiles() {
  return {
      {"Window.xml", {'<', 'W', '/', '>', '\r', '\n'}, true},
      {"Win/Button/normalimage/a.png", std::vector<unsigned char>(300, 7), false},
      {"Win/Button/hotimage/a.png", std::vector<unsigned char>(300, 9), true},
      {"1/a.png", {1, 2, 3}, false},
  };
}

TEST(SkinZipTest, WritesFoldersAsEntriesInSortedOrderWithTheChosenMethods) {
  const std::filesystem::path path = OutputFolder() / "sample.zip";
  ASSERT_TRUE(skin::WriteSkinZip(path.string(), SampleFiles()));
  const ZipFacts zip = ReadZip(ReadAll(path));
  ASSERT_TRUE(zip.opened);
  // Each parent folder appears once as its own entry ending in '/'. Sorting is bytewise, so Win/
  // comes before Window.xml because '/' sorts before 'd'.
  const std::vector<std::string> expected = {"1/",
                                             "1/a.png",
                                             "Win/",
                                             "Win/Button/",
                                             "Win/Button/hotimage/",
                                             "Win/Button/hotimage/a.png",
                                             "Win/Button/normalimage/",
                                             "Win/Button/normalimage/a.png",
                                             "Window.xml"};
  EXPECT_EQ(zip.order, expected);
  EXPECT_TRUE(zip.comment.empty());
  EXPECT_EQ(zip.entries.at("Window.xml").method, ZIP_CM_DEFLATE);
  EXPECT_EQ(zip.entries.at("Win/Button/hotimage/a.png").method, ZIP_CM_DEFLATE);
  EXPECT_EQ(zip.entries.at("Win/Button/normalimage/a.png").method, ZIP_CM_STORE);
  // Folder entries have no data and are stored.
  EXPECT_EQ(zip.entries.at("Win/").method, ZIP_CM_STORE);
  EXPECT_EQ(zip.entries.at("Win/Button/normalimage/a.png").bytes, std::vector<unsigned char>(300, 7));
  // Every entry, folders included, must carry the same mtime as the entry 1/.
  for (const auto& [name, entry] : zip.entries) EXPECT_EQ(entry.mtime, zip.entries.at("1/").mtime) << name;
}

TEST(SkinZipTest, TheSameFilesGiveTheSameBytes) {
  const std::filesystem::path first = OutputFolder() / "first.zip";
  const std::filesystem::path second = OutputFolder() / "second.zip";
  std::vector<skin::ZipFile> files = SampleFiles();
  ASSERT_TRUE(skin::WriteSkinZip(first.string(), files));
  // The second write gets the files in reverse order, so equal bytes show that the output depends
  // only on the set of files.
  std::reverse(files.begin(), files.end());
  ASSERT_TRUE(skin::WriteSkinZip(second.string(), files));
  const std::vector<unsigned char> a = ReadAll(first);
  // Two empty reads would also compare equal, so the first archive must not be empty.
  EXPECT_FALSE(a.empty());
  EXPECT_EQ(a, ReadAll(second));
}

TEST(SkinZipTest, RefusesNamesThatAreNotPlainRelativePaths) {
  // The cases are the empty name, an absolute path, a .. part, a . part, an empty part, a
  // backslash and a trailing slash.
  const char* const names[] = {"", "/abs.png", "a/../b.png", "./a.png", "a//b.png", "a\\b.png", "folder/"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const std::filesystem::path path = OutputFolder() / "refused.zip";
    // Removing any earlier file first lets the exists check show that a refused call leaves no
    // archive behind.
    std::filesystem::remove(path);
    EXPECT_FALSE(skin::WriteSkinZip(path.string(), {{name, {1}, true}}));
    EXPECT_FALSE(std::filesystem::exists(path));
  }
}

TEST(SkinZipTest, RefusesTheSameNameTwice) {
  const std::filesystem::path path = OutputFolder() / "twice.zip";
  // A repeated name fails even when the contents differ.
  EXPECT_FALSE(skin::WriteSkinZip(path.string(), {{"a/b.png", {1}, false}, {"a/b.png", {2}, false}}));
}

TEST(SkinZipTest, FailsWhereTheArchiveCannotBeWritten) {
  // The writer does not create missing parent folders, so this write must fail.
  const std::filesystem::path path = OutputFolder() / "missing-folder" / "deeper" / "skin.zip";
  EXPECT_FALSE(skin::WriteSkinZip(path.string(), SampleFiles()));
}

}  // namespace
