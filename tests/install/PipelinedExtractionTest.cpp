// 7z and RAR archives are decoded on one thread and written on another: the same result and the same
// tree as one thread doing both, with the default room between the two and with room for one placement
// only (the decoder then waits on a full queue at nearly every block). A failure on the writing side (a
// name taken by a folder, the sink asking to stop) or on the decoding side (damaged solid data) fails the
// extraction without leaving either thread waiting, and leaves what one thread leaves.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ArchiveMaker.h"
#include "ExtractionFixture.h"
#include "FolderTree.h"
#include "RawArchives.h"
#include "install/ExtractionBounds.h"

namespace testarchive {
namespace {

namespace fs = std::filesystem;

// A game folder on disk, for the archivers: text, noise, a read-only file, Chinese names, an empty file (a
// solid RAR 5's reader fails when asked for its data), a link to a file and a hard link.
void MakeSourceFolder(const fs::path& source) {
  fs::create_directories(source / "game/数据/深处");
  ASSERT_TRUE(WriteBytes(source / "game/readme.txt", "hello\n"));
  ASSERT_TRUE(WriteBytes(source / "game/数据/存档.dat", NoiseBytes(3 << 20, 21)));
  ASSERT_TRUE(WriteBytes(source / "game/数据/深处/文本.txt", std::string(500000, 't')));
  ASSERT_TRUE(WriteBytes(source / "game/只读.txt", "read only"));
  ASSERT_EQ(chmod((source / "game/只读.txt").c_str(), 0444), 0);
  ASSERT_EQ(chmod((source / "game/数据").c_str(), 0750), 0);
  ASSERT_TRUE(WriteBytes(source / "game/空.txt", ""));
  fs::create_symlink("readme.txt", source / "game/链接");
  fs::create_hard_link(source / "game/readme.txt", source / "game/硬链接");
}

struct PipelineCase {
  const char* name;
  const char* archiveName;
  // Writes the archive; `scratch` is a folder it may use.
  std::function<bool(const fs::path& archive, const fs::path& scratch)> write;
  bool extracts;
};

bool WriteSevenZip(const fs::path& archive, const std::vector<Entry>& entries) {
  return WriteArchive(archive, Format::kSevenZip, entries);
}

std::vector<Entry> PipelineGameEntries() {
  return {Folder("游戏", 0755),
          Folder("游戏/数据", 0750),
          File("游戏/数据/存档.dat", NoiseBytes(2 << 20, 7), 0640),
          File("游戏/启动.sh", "#!/bin/sh\necho 你好\n", 0755),
          File("游戏/空文件.txt", ""),
          Symlink("游戏/链接", "启动.sh"),
          Hardlink("游戏/硬链接", "游戏/启动.sh"),
          Folder("游戏/空文件夹/更深", 0700),
          File("说明.txt", NoiseBytes(600 * 1024, 8), 0600)};
}

const PipelineCase kPipelineCases[] = {
    {"SevenZipGameTree", "game.7z",
     [](const fs::path& archive, const fs::path&) { return WriteSevenZip(archive, PipelineGameEntries()); },
     true},
    {"SevenZipSameNameTwiceTheLaterWins", "game.7z",
     [](const fs::path& archive, const fs::path&) {
       return WriteSevenZip(archive, {File("a.bin", NoiseBytes(2 << 20, 1), 0600), File("b.bin", "b"),
                                      File("a.bin", "later"), Symlink("b.bin", "a.bin")});
     },
     true},
    {"SevenZipHiddenNameAfterData", "game.7z",
     [](const fs::path& archive, const fs::path&) {
       return WriteSevenZip(archive, {File("a", NoiseBytes(1 << 20, 14)), File("b", "b"),
                                      File(".hidden", "h"), File("c", NoiseBytes(1 << 20, 15))});
     },
     false},
    {"SevenZipLinkLeadingOut", "game.7z",
     [](const fs::path& archive, const fs::path&) {
       return WriteSevenZip(
           archive, {File("a", NoiseBytes(1 << 20, 16)), Symlink("out", "../../elsewhere"), File("c", "c")});
     },
     false},
    {"SolidSevenZipBy7zz", "game.7z",
     [](const fs::path& archive, const fs::path& scratch) {
       MakeSourceFolder(scratch);
       return RunArchiverIn(scratch, "7zz a -bso0 -bsp0 -snl '" + archive.string() + "' game");
     },
     true},
    {"SolidRar5ByRar", "game.rar",
     [](const fs::path& archive, const fs::path& scratch) {
       MakeSourceFolder(scratch);
       return RunArchiverIn(scratch, "rar a -s -ol -oh -idq '" + archive.string() + "' game");
     },
     true},
    {"Rar4WithCp936Names", "game.rar",
     [](const fs::path& archive, const fs::path&) {
       // "游戏" and "说明.txt" in code page 936.
       const std::string game = "\xd3\xce\xcf\xb7";
       return WriteBytes(
           archive,
           RawRar4({{RawRarEntry::Kind::kFolder, game, {}, {}},
                    {RawRarEntry::Kind::kFile, game + "/\xcb\xb5\xc3\xf7.txt", {}, NoiseBytes(90000, 9)},
                    {RawRarEntry::Kind::kSymlink, game + "/link", {}, "\xcb\xb5\xc3\xf7.txt"}}));
     },
     true},
    {"Rar5StoredWithAWrongCrc32", "game.rar",
     [](const fs::path& archive, const fs::path&) {
       RawRar5Entry first;
       first.name = "game/first.bin";
       first.data = NoiseBytes(300000, 17);
       RawRar5Entry wrong;
       wrong.name = "game/wrong.bin";
       wrong.data = "data that the CRC32 of the header does not describe";
       wrong.wrongCrc = true;
       RawRar5Entry after;
       after.name = "game/after.bin";
       after.data = "after";
       return WriteBytes(archive, RawRar5({first, wrong, after}));
     },
     false},
};

class PipelineTest : public ExtractionTest {
 protected:
  // The archive extracted into a fresh folder, on one thread (`threads` 1) or decoded and written apart.
  std::optional<bool> ExtractWith(const fs::path& archive, int threads, const std::string& folder,
                                  std::int64_t inFlight = install::ExtractionBounds{}.inFlight) {
    install::ExtractionBounds bounds;
    bounds.threads = threads;
    bounds.inFlight = inFlight;
    return ExtractAsPlainUser(archive, PlainUserFolder(folder), bounds);
  }
};

class PipelineTreeTest : public PipelineTest, public ::testing::WithParamInterface<PipelineCase> {};

TEST_P(PipelineTreeTest, GivesOneThreadsResultAndTree) {
  const PipelineCase& pipelineCase = GetParam();
  const fs::path archive = root() / pipelineCase.archiveName;
  ASSERT_TRUE(pipelineCase.write(archive, root() / "source"));
  ASSERT_EQ(chmod(root().c_str(), 0755), 0);

  EXPECT_EQ(ExtractWith(archive, 1, "one"), pipelineCase.extracts);
  const std::map<std::string, Node> one = TreeBesideParents(download_ / "one");
  ASSERT_FALSE(one.empty());
  for (const std::int64_t inFlight : {install::ExtractionBounds{}.inFlight, std::int64_t{1}}) {
    const std::string folder = "apart" + std::to_string(inFlight);
    EXPECT_EQ(ExtractWith(archive, 2, folder, inFlight), pipelineCase.extracts);
    EXPECT_EQ(TreeBesideParents(download_ / folder), one) << folder;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PipelineTreeTest, ::testing::ValuesIn(kPipelineCases),
                         [](const auto& info) { return std::string(info.param.name); });

constexpr int kNumberedFiles = 40;

std::string NumberedName(int index) {
  return "f" + std::to_string(100 + index) + ".bin";
}

std::vector<Entry> NumberedFiles() {
  std::vector<Entry> entries;
  for (int i = 0; i < kNumberedFiles; ++i)
    entries.push_back(File(NumberedName(i), NoiseBytes(256 * 1024, 30 + i)));
  return entries;
}

// A folder with something in it where the archive has a file of that name: the writer cannot make that
// file, and the extraction fails there while the decoder is ahead of it; nothing after it lands.
TEST_F(PipelineTest, AFolderInTheWayFailsTheWriterAndNothingAfterItLands) {
  const fs::path archive = root() / "game.7z";
  const std::vector<Entry> entries = NumberedFiles();
  ASSERT_TRUE(WriteSevenZip(archive, entries));
  constexpr int kInTheWay = 10;
  for (const int threads : {1, 2}) {
    for (const std::int64_t inFlight : {std::int64_t{1}, install::ExtractionBounds{}.inFlight}) {
      const std::string folder = "dest" + std::to_string(threads) + "-" + std::to_string(inFlight);
      const fs::path destination = PlainUserFolder(folder);
      fs::create_directories(destination / NumberedName(kInTheWay));
      ASSERT_TRUE(WriteBytes(destination / NumberedName(kInTheWay) / "keep", "keep"));
      EXPECT_EQ(ExtractAsPlainUser(archive, destination,
                                   [&] {
                                     install::ExtractionBounds bounds;
                                     bounds.threads = threads;
                                     bounds.inFlight = inFlight;
                                     return bounds;
                                   }()),
                false)
          << folder;
      for (int i = 0; i < kNumberedFiles; ++i) {
        if (i < kInTheWay) {
          EXPECT_EQ(ReadBytes(destination / NumberedName(i)), entries[i].data) << folder << " " << i;
        } else if (i > kInTheWay) {
          EXPECT_FALSE(fs::exists(destination / NumberedName(i))) << folder << " " << i;
        }
      }
      EXPECT_EQ(ReadBytes(destination / NumberedName(kInTheWay) / "keep"), "keep");
    }
  }
}

// The sink, called on the writing thread, asks to stop half-way: the extraction fails at once, with the
// files after that point not written, as on one thread.
TEST_F(PipelineTest, TheSinkStoppingHalfWayEndsBothThreads) {
  const fs::path archive = root() / "game.7z";
  ASSERT_TRUE(WriteSevenZip(archive, NumberedFiles()));
  std::map<std::string, std::map<std::string, Node>> trees;
  for (const auto& [threads, inFlight] :
       {std::pair<int, std::int64_t>{1, 1}, {2, 1}, {2, install::ExtractionBounds{}.inFlight}}) {
    const std::string folder = "dest" + std::to_string(threads) + "-" + std::to_string(inFlight);
    const fs::path destination = PlainUserFolder(folder);
    const int code = InChild([&] {
      if (!BecomePlainUser()) return 3;
      install::ExtractionBounds bounds;
      bounds.threads = threads;
      bounds.inFlight = inFlight;
      return install::ExtractArchiveWithin(archive.string(), destination.string(), bounds,
                                           [](int percent) { return percent < 50; })
                 ? 0
                 : 1;
    });
    EXPECT_EQ(code, 1) << folder;
    trees[folder] = TreeBesideParents(destination);
    EXPECT_LE(trees[folder].size(), static_cast<std::size_t>(kNumberedFiles / 2 + 1)) << folder;
    EXPECT_EQ(trees[folder], trees.begin()->second) << folder;
  }
}

// A solid 7z whose compressed data has a byte changed past its first files: the decoder fails there, on
// one thread or beside the writer, and leaves the same files.
TEST_F(PipelineTest, DamagedSolidDataFailsAfterTheFilesBeforeIt) {
  const fs::path source = root() / "source";
  std::map<std::string, std::string> contents;
  for (int i = 0; i < 8; ++i) {
    const std::string name = "game/" + NumberedName(i);
    contents[name] = NoiseBytes(400 * 1024, 50 + i);
    fs::create_directories(source / "game");
    ASSERT_TRUE(WriteBytes(source / name, contents[name]));
  }
  const fs::path archive = root() / "game.7z";
  ASSERT_TRUE(RunArchiverIn(source, "7zz a -bso0 -bsp0 -ms=on '" + archive.string() + "' game"));
  std::string bytes = ReadBytes(archive);
  ASSERT_GT(bytes.size(), 3200u * 1024);
  // Past the first three files' data, well before the headers at the end.
  bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x55);
  ASSERT_TRUE(WriteBytes(archive, bytes));
  ASSERT_EQ(chmod(root().c_str(), 0755), 0);

  EXPECT_EQ(ExtractWith(archive, 1, "one"), false);
  const std::map<std::string, Node> one = TreeBesideParents(download_ / "one");
  EXPECT_EQ(one.at("game/" + NumberedName(0)).content, contents["game/" + NumberedName(0)]);
  for (const std::int64_t inFlight : {std::int64_t{1}, install::ExtractionBounds{}.inFlight}) {
    const std::string folder = "apart" + std::to_string(inFlight);
    EXPECT_EQ(ExtractWith(archive, 2, folder, inFlight), false);
    EXPECT_EQ(TreeBesideParents(download_ / folder), one) << folder;
  }
}

}  // namespace
}  // namespace testarchive
