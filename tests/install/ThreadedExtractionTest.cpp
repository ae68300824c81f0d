// Zip archives extracted on several threads land exactly as on one: the same result and the same tree,
// byte for byte, whatever the threads race for (one new folder and its parents, two entries of one name,
// links, names beneath a file's or a link's name), and a fault in one thread stops the others.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ArchiveMaker.h"
#include "ExtractionFixture.h"
#include "FolderTree.h"
#include "RawArchives.h"
#include "install/ExtractionBounds.h"

namespace testarchive {
namespace {

namespace fs = std::filesystem;

// More threads than this machine may have processors: the claims of entries race however it runs.
constexpr int kThreads = 4;

// Many files in one folder that no entry names before them, with the parents above it; the folder's own
// entry comes last, and must still give it its mode.
std::vector<Entry> OneNewFolder() {
  std::vector<Entry> entries;
  for (int i = 0; i < 120; ++i) {
    entries.push_back(
        File("top/mid/shared/" + std::to_string(i) + ".bin", NoiseBytes(3000 + i * 97, i), 0640));
  }
  entries.push_back(Folder("top/mid/shared", 0750));
  entries.push_back(Folder("top", 0700));
  return entries;
}

struct ThreadsCase {
  const char* name;
  std::function<bool(const fs::path& archive)> write;
  bool extracts;
};

bool Zip(const fs::path& archive, const std::vector<Entry>& entries) {
  return WriteArchive(archive, Format::kZip, entries);
}

const ThreadsCase kThreadsCases[] = {
    {"GameTree",
     [](const fs::path& archive) {
       return Zip(archive,
                  {Folder("游戏", 0755), Folder("游戏/数据", 0750),
                   File("游戏/数据/存档.dat", NoiseBytes(300 * 1024, 7), 0640),
                   File("游戏/启动.sh", "#!/bin/sh\necho 你好\n", 0755), File("游戏/空文件.txt", ""),
                   Folder("游戏/空文件夹/更深", 0700), File("说明.txt", NoiseBytes(200 * 1024, 8), 0600)});
     },
     true},
    {"ManyFilesInOneNewFolder", [](const fs::path& archive) { return Zip(archive, OneNewFolder()); }, true},
    {"SameNameTwiceTheLaterWins",
     [](const fs::path& archive) {
       return Zip(archive,
                  {File("a.bin", NoiseBytes(2 << 20, 1), 0600), File("b.bin", "b"), File("c.bin", "c"),
                   File("A.BIN", "upper case"), File("a.bin", "later", 0644), File("d.bin", "d")});
     },
     true},
    {"AFolderAndAFileOfOneName",
     [](const fs::path& archive) {
       return Zip(archive, {File("x", NoiseBytes(1 << 20, 2)), File("y", "y"), Folder("x"),
                            File("x/inside", "i"), File("z", "z")});
     },
     true},
    {"AHiddenNameInTheMiddle",
     [](const fs::path& archive) {
       return Zip(archive,
                  {File("a", NoiseBytes(1 << 20, 14)), File("b", "b"), File(".hidden", "h"), File("c", "c")});
     },
     false},
    {"SymlinksAmongFiles",
     [](const fs::path& archive) {
       return Zip(archive, {Folder("game"), File("game/readme.txt", NoiseBytes(1 << 20, 3)),
                            Symlink("game/link", "readme.txt"), File("game/after.txt", "after"),
                            Symlink("game/link", "after.txt"), File("other.txt", NoiseBytes(1 << 20, 13)),
                            Symlink("top", "game/./readme.txt"), File("last.txt", "last")});
     },
     true},
    {"SymlinksAndEntriesBeneathThem",
     [](const fs::path& archive) {
       return Zip(archive, {Folder("game"), File("game/readme.txt", NoiseBytes(1 << 20, 3)),
                            Symlink("game/link", "readme.txt"), File("game/after.txt", "after"),
                            Symlink("shortcut", "game"), File("shortcut/through.txt", "must not land"),
                            File("last.txt", "last")});
     },
     false},
    {"AHardLinkToAFileBeingWritten",
     [](const fs::path& archive) {
       return Zip(archive,
                  {File("target.bin", NoiseBytes(1 << 20, 4)), File("other.bin", NoiseBytes(1 << 20, 5)),
                   Hardlink("link.bin", "target.bin"), File("after.bin", "after")});
     },
     true},
    {"AParentNameInTheMiddle",
     [](const fs::path& archive) {
       return Zip(archive, {File("a", NoiseBytes(1 << 20, 6)), File("b", "b"), File("../escape", "x"),
                            File("c", "c")});
     },
     false},
    {"Cp936NamesWithoutTheFlag",
     [](const fs::path& archive) {
       // "游戏/说明.txt", "游戏/数据.bin" and their folder in code page 936.
       const std::string game = "\xd3\xce\xcf\xb7";
       RawZipEntry text;
       text.name = game + "/\xcb\xb5\xc3\xf7.txt";
       text.data = NoiseBytes(70000, 9);
       RawZipEntry data;
       data.name = game + "/\xca\xfd\xbe\xdd.bin";
       data.data = NoiseBytes(90000, 10);
       RawZipEntry folder;
       folder.name = game + "/";
       folder.folder = true;
       return WriteBytes(archive, RawZip({text, data, folder}));
     },
     true},
};

class ThreadsTest : public ExtractionTest, public ::testing::WithParamInterface<ThreadsCase> {
 protected:
  // The archive extracted by `threads` threads into a fresh folder of the plain user's.
  std::optional<bool> ExtractWith(const fs::path& archive, int threads, const char* folder,
                                  install::ExtractionBounds bounds = {}) {
    bounds.threads = threads;
    return ExtractAsPlainUser(archive, PlainUserFolder(folder), bounds);
  }
};

TEST_P(ThreadsTest, SeveralThreadsGiveOneThreadsResultAndTree) {
  const ThreadsCase& threadsCase = GetParam();
  const fs::path archive = root() / "game.zip";
  ASSERT_TRUE(threadsCase.write(archive));

  EXPECT_EQ(ExtractWith(archive, 1, "one"), threadsCase.extracts);
  const std::map<std::string, Node> one = TreeBesideParents(download_ / "one");
  ASSERT_FALSE(one.empty());
  // Several runs, since each may share the entries out differently.
  for (int run = 0; run < 3; ++run) {
    const std::string folder = "several" + std::to_string(run);
    EXPECT_EQ(ExtractWith(archive, kThreads, folder.c_str()), threadsCase.extracts);
    EXPECT_EQ(TreeBesideParents(download_ / folder), one) << "run " << run;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ThreadsTest, ::testing::ValuesIn(kThreadsCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Whichever thread makes a folder first, as a parent or for its entry, it counts once: the bound holds
// at exactly the entries and folders the archive makes.
TEST_F(ThreadsTest, EachFolderCountsOnceWhateverThreadMakesIt) {
  const fs::path archive = root() / "game.zip";
  const std::vector<Entry> entries = OneNewFolder();
  ASSERT_TRUE(Zip(archive, entries));
  // Every entry, and "mid", made only as a parent.
  const std::int64_t made = static_cast<std::int64_t>(entries.size()) + 1;
  for (const int threads : {1, kThreads}) {
    install::ExtractionBounds bounds;
    bounds.maxEntries = made;
    EXPECT_EQ(ExtractWith(archive, threads, ("fits" + std::to_string(threads)).c_str(), bounds), true);
    bounds.maxEntries = made - 1;
    EXPECT_EQ(ExtractWith(archive, threads, ("over" + std::to_string(threads)).c_str(), bounds), false);
  }
  EXPECT_EQ(ListTree(download_ / "fits1").at("top/mid/shared").mode, 0750u);
}

// The later of two entries of one name wins on any number of threads, however much sooner the earlier
// one would be written.
TEST_F(ThreadsTest, TheLaterOfTwoEntriesOfOneNameWins) {
  const fs::path archive = root() / "game.zip";
  ASSERT_TRUE(Zip(archive, {File("big/data.bin", NoiseBytes(4 << 20, 11)), File("small.txt", "first"),
                            File("big/data.bin", "replaced"), File("small.txt", "second")}));
  EXPECT_EQ(ExtractWith(archive, kThreads, "dest"), true);
  EXPECT_EQ(ReadBytes(download_ / "dest/big/data.bin"), "replaced");
  EXPECT_EQ(ReadBytes(download_ / "dest/small.txt"), "second");
}

// A damaged entry fails the extraction and stops the other threads: they do not go on through the many
// files after it.
TEST_F(ThreadsTest, ADamagedEntryStopsTheOtherThreads) {
  const fs::path archive = root() / "game.zip";
  const std::string damaged = "this entry's data is changed after its CRC was taken" + NoiseBytes(60000, 12);
  std::vector<Entry> entries = {File("damaged.bin", damaged)};
  constexpr int kFiles = 2000;
  for (int i = 0; i < kFiles; ++i) entries.push_back(File("many/" + std::to_string(i), NoiseBytes(2000, i)));
  ASSERT_TRUE(WriteArchive(archive, Format::kZip, entries, "zip:compression=store"));
  std::string bytes = ReadBytes(archive);
  const std::size_t at = bytes.find("changed after");
  ASSERT_NE(at, std::string::npos);
  bytes[at] = 'C';
  ASSERT_TRUE(WriteBytes(archive, bytes));

  EXPECT_EQ(ExtractWith(archive, kThreads, "dest"), false);
  const std::size_t written = ListTree(download_ / "dest").size();
  EXPECT_LT(written, static_cast<std::size_t>(kFiles / 2)) << "the other threads went on";
}

}  // namespace
}  // namespace testarchive
