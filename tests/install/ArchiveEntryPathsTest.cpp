/*
 * Tests what install::EntryComponents accepts and how it splits names, and what
 * install::LinkTargetStaysInside judges to stay inside. Names may use "/" or "\" and may repeat
 * them or contain "." parts; absolute names, drive prefixes and ".." parts are refused. The length
 * check is tested on its own against an explicit room, and link targets are judged from the
 * components of the link's folder.
 */
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "install/ArchiveEntryPaths.h"

namespace {

using Components = std::vector<std::string>;

// PATH_MAX as the room keeps every name below short enough, so only its shape decides the result.
std::optional<Components> Split(const char* name) {
  return install::EntryComponents(name, PATH_MAX);
}

TEST(ArchiveEntryPathsTest, NamesThatStayInsideAreSplitIntoComponents) {
  EXPECT_EQ(Split("game"), Components{"game"});
  EXPECT_EQ(Split("游戏/数据/存档.dat"), (Components{"游戏", "数据", "存档.dat"}));
  EXPECT_EQ(Split("a/b/"), (Components{"a", "b"}));
  EXPECT_EQ(Split("./readme.txt"), Components{"readme.txt"});
  EXPECT_EQ(Split("a/.hidden"), (Components{"a", ".hidden"}));
  EXPECT_EQ(Split("dir//file"), (Components{"dir", "file"}));
  // Windows tools separate folders with "\".
  EXPECT_EQ(Split("游戏\\中文.txt"), (Components{"游戏", "中文.txt"}));
  EXPECT_EQ(Split("a..b"), Components{"a..b"});
  EXPECT_EQ(Split("..a/b.."), (Components{"..a", "b.."}));
  // The destination itself.
  EXPECT_EQ(Split("."), Components{});
  EXPECT_EQ(Split("./"), Components{});
}

TEST(ArchiveEntryPathsTest, EmptyAbsoluteAndParentNamesAreRefused) {
  // "c:evil" has no separator, yet it is refused like "C:\evil.dll", so a drive prefix alone is
  // enough.
  for (const char* name :
       {"", "/tmp/evil", "//evil", "../evil", "a/../../evil", "a/..", "..", "a/../b", "..\\evil.dll",
        "a\\..\\..\\evil", "\\evil", "C:\\evil.dll", "c:evil", "Z:/evil"}) {
    EXPECT_EQ(Split(name), std::nullopt) << name;
  }
}

TEST(ArchiveEntryPathsTest, NamesThatFillTheRoomAreRefused) {
  // The second argument is the room, and a name needs one byte more than its length. "ab/cd" is 5
  // bytes, so it is refused at 5 and accepted at 6; the long name follows the same rule.
  const std::string fits(PATH_MAX - 10, 'a');
  EXPECT_TRUE(install::EntryComponents(fits, fits.size() + 1).has_value());
  EXPECT_FALSE(install::EntryComponents(fits, fits.size()).has_value());
  EXPECT_FALSE(install::EntryComponents("ab/cd", 5).has_value());
  EXPECT_TRUE(install::EntryComponents("ab/cd", 6).has_value());
}

TEST(ArchiveEntryPathsTest, LinkTargetsStayingInsideFromTheLinksFolder) {
  // folder is the link's own folder, as components under the destination. From game/lib,
  // "../../readme.txt" climbs two levels to the top and stays inside, while a third ".." leaves.
  struct Case {
    Components folder;
    const char* target;
    bool inside;
  } cases[] = {
      {{"game", "lib"}, "../lib64/libfoo.so.1", true},
      {{"game", "lib"}, "../../readme.txt", true},
      {{"game", "lib"}, "../../../outside", false},
      {{}, "readme.txt", true},
      {{}, "./game/./readme.txt", true},
      {{}, "..", false},
      {{"d"}, "..", true},
      {{"d"}, "../..", false},
      {{}, "/etc/passwd", false},
      {{}, "", false},
      // ".." after a name goes up from wherever that name leads if it is a link.
      {{"d"}, "a/../b", false},
      {{"d"}, "a/..", false},
      // "\" is part of a name on Linux, not a separator.
      {{}, "..\\x", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(install::LinkTargetStaysInside(c.folder, c.target), c.inside) << c.target;
  }
}

}  // namespace
