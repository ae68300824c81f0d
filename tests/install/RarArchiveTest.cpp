// RAR 5 archives from the rar tool, as WinRAR makes them by default: folders, read-only and hidden files,
// an empty file and folder, Chinese names, a link to a file, one to a folder and a hard link. Extracted as
// a plain user in the C locale they give exactly the tree bsdtar gives.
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

TEST_F(ExtractionTest, Rar5FromTheRarToolGivesBsdtarsTree) {
  const fs::path source = root() / "source";
  MakeGameFolder(source);
  if (HasFatalFailure()) return;
  const fs::path archive = root() / "game.rar";
  // The archiver reads the names in UTF-8; the extraction below runs in the C locale.
  ASSERT_EQ(std::system(("cd '" + source.string() + "' && LC_ALL=C.UTF-8 rar a -ol -oh -idq '" +
                         archive.string() + "' game")
                            .c_str()),
            0);
  ASSERT_EQ(std::string(ReadBytes(archive), 0, 8), std::string("Rar!\x1a\x07\x01\x00", 8)) << "RAR 5";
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

}  // namespace
}  // namespace testarchive
