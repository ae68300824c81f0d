// RAR 5 archives from the rar tool: folders, read-only and hidden files, an empty file and folder, Chinese
// names, a link to a file, one to a folder and a hard link; with each way rar keeps the data: compressed
// where that pays and stored otherwise, with a CRC32 (WinRAR's default), all stored (-m0), and either with
// a BLAKE2sp hash in place of the CRC32 (-htb). Extracted as a plain user in the C locale they give exactly
// the tree bsdtar gives; with one byte of stored data changed they fail.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "ArchiveMaker.h"
#include "ExtractionFixture.h"
#include "FolderTree.h"

namespace testarchive {
namespace {

namespace fs = std::filesystem;

void MakeGameFolder(const fs::path& source) {
  fs::create_directories(source / "game/数据");
  fs::create_directories(source / "game/空文件夹");
  ASSERT_TRUE(WriteBytes(source / "game/readme.txt", "hello\n"));
  ASSERT_TRUE(WriteBytes(source / "game/数据/存档.dat", std::string(70000, 's')));
  ASSERT_TRUE(WriteBytes(source / "game/空.txt", ""));
  ASSERT_TRUE(WriteBytes(source / "game/只读.txt", "read only"));
  ASSERT_TRUE(WriteBytes(source / "game/.hidden", "hidden"));
  ASSERT_TRUE(WriteBytes(source / "game/启动.sh", "#!/bin/sh\n"));
  ASSERT_EQ(chmod((source / "game/只读.txt").c_str(), 0444), 0);
  ASSERT_EQ(chmod((source / "game/启动.sh").c_str(), 0755), 0);
  ASSERT_EQ(chmod((source / "game/数据").c_str(), 0750), 0);
  fs::create_symlink("readme.txt", source / "game/链接");
  fs::create_symlink("数据", source / "game/文件夹链接");
  fs::create_hard_link(source / "game/readme.txt", source / "game/硬链接");
}

struct RarSwitches {
  const char* name;
  const char* switches;
};

const RarSwitches kRarSwitches[] = {
    {"Default", ""}, {"Stored", "-m0"}, {"Blake2", "-htb"}, {"StoredBlake2", "-htb -m0"}};

class Rar5ToolTest : public ExtractionTest, public ::testing::WithParamInterface<RarSwitches> {
 protected:
  // The game's folder packed by rar into root()/game.rar.
  fs::path Pack() {
    const fs::path source = root() / "source";
    MakeGameFolder(source);
    const fs::path archive = root() / "game.rar";
    EXPECT_TRUE(RunArchiverIn(source, std::string("rar a -ol -oh -idq ") + GetParam().switches + " '" +
                                          archive.string() + "' game"));
    EXPECT_EQ(std::string(ReadBytes(archive), 0, 8), std::string("Rar!\x1a\x07\x01\x00", 8)) << "RAR 5";
    return archive;
  }
};

TEST_P(Rar5ToolTest, GivesBsdtarsTree) {
  const fs::path archive = Pack();
  if (HasFailure()) return;
  ASSERT_EQ(chmod(root().c_str(), 0755), 0);
  const fs::path reference = root() / "bsdtar";
  fs::create_directories(reference);
  ASSERT_EQ(std::system(("umask 022 && bsdtar -xf '" + archive.string() +
                         "' --no-same-owner --no-same-permissions -C '" + reference.string() + "'")
                            .c_str()),
            0);

  EXPECT_EQ(ExtractAsPlainUser(archive, download_), true);

  // One difference, on purpose: rar lists a folder after what it holds, and a plain user's bsdtar keeps
  // the 0755 it gave the folder as a parent; the folder's own entry says 0750, and that is what it gets.
  auto tree = ListTree(download_);
  auto expected = ListTree(reference);
  ASSERT_EQ(expected.at("game/数据").mode, 0755u);
  EXPECT_EQ(tree.at("game/数据").mode, 0750u);
  expected.at("game/数据").mode = 0750;
  EXPECT_EQ(tree, expected);
  EXPECT_EQ(tree.at("game/只读.txt").mode, 0444u);
  EXPECT_EQ(tree.at("game/文件夹链接").content, "数据");
  struct stat hard {};
  ASSERT_EQ(stat((download_ / "game/硬链接").c_str(), &hard), 0);
  EXPECT_EQ(hard.st_nlink, 2u);
}

// readme.txt is small enough for rar to store it whatever the switches.
TEST_P(Rar5ToolTest, AStoredFileWithAChangedByteFails) {
  const fs::path archive = Pack();
  if (HasFailure()) return;
  std::string bytes = ReadBytes(archive);
  const std::size_t readme = bytes.find("hello\n");
  ASSERT_NE(readme, std::string::npos);
  ASSERT_EQ(bytes.find("hello\n", readme + 1), std::string::npos);
  bytes[readme] = 'j';
  ASSERT_TRUE(WriteBytes(archive, bytes));
  ASSERT_EQ(chmod(root().c_str(), 0755), 0);
  const auto outside = Outside();

  EXPECT_EQ(ExtractAsPlainUser(archive, download_), false);
  EXPECT_EQ(Outside(), outside);
}

INSTANTIATE_TEST_SUITE_P(Switches, Rar5ToolTest, ::testing::ValuesIn(kRarSwitches),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace testarchive
