#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "install/ArchiveEntryNames.h"
#include "install/ArchiveEntryPaths.h"

namespace {

TEST(ArchiveEntryPathsTest, NamesThatStayInsideAreAccepted) {
  for (const char* name : {"game", "游戏/数据/存档.dat", "a/b/", "./readme.txt", ".", "a/.hidden", "a..b",
                           "..a/b", "a/b..", "dir//file"}) {
    EXPECT_TRUE(install::IsContainedEntryName(name)) << name;
  }
}

TEST(ArchiveEntryPathsTest, EmptyAbsoluteAndParentNamesAreRefused) {
  for (const char* name :
       {"", "/tmp/evil", "//evil", "../evil", "a/../../evil", "a/..", "..", "a/../b", "..\\evil.dll",
        "a\\..\\..\\evil", "\\evil", "C:\\evil.dll", "c:evil", "Z:/evil"}) {
    EXPECT_FALSE(install::IsContainedEntryName(name)) << name;
  }
}

TEST(ArchiveEntryPathsTest, JoinsUnderTheRoot) {
  EXPECT_EQ(install::PathUnderRoot("/home/u/GameDownload", "游戏/a.txt"), "/home/u/GameDownload/游戏/a.txt");
  EXPECT_EQ(install::PathUnderRoot("/srv/", "a"), "/srv/a");
  EXPECT_EQ(install::PathUnderRoot("/", "a/b"), "/a/b");
  EXPECT_EQ(install::PathUnderRoot("/srv", "../a"), std::nullopt);
  EXPECT_EQ(install::PathUnderRoot("/srv", "/etc/passwd"), std::nullopt);
}

TEST(ArchiveEntryPathsTest, PathsThatReachPathMaxAreRefused) {
  const std::string root = "/srv";
  const std::string fits(PATH_MAX - root.size() - 2, 'a');
  EXPECT_TRUE(install::PathUnderRoot(root, fits).has_value());
  EXPECT_FALSE(install::PathUnderRoot(root, fits + "a").has_value());
}

TEST(ArchiveEntryNamesTest, CodePage936BecomesUtf8) {
  EXPECT_EQ(install::Cp936ToUtf8("\xd6\xd0\xce\xc4/readme.txt"), "中文/readme.txt");
  EXPECT_EQ(install::Cp936ToUtf8("plain"), "plain");
  EXPECT_EQ(install::Cp936ToUtf8(""), "");
  EXPECT_EQ(install::Cp936ToUtf8("\xff\xfe"), std::nullopt);
  EXPECT_EQ(install::Cp936ToUtf8("ab\xd6"), std::nullopt);
}

}  // namespace
