// What an extraction may make, whatever the archive holds, run as a plain user: every folder it makes
// (those the archive names only as parents too) counts as an entry and takes space, and the destination's
// file system keeps free inodes as it keeps free space.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ArchiveMaker.h"
#include "ExtractionFixture.h"
#include "FolderTree.h"
#include "RawArchives.h"
#include "install/Extraction.h"

namespace testarchive {
namespace {

namespace fs = std::filesystem;

// A name `depth` folders deep below `top`.
std::string Deep(const std::string& top, int depth, const std::string& leaf) {
  std::string name = top + "/";
  for (int i = 1; i < depth; ++i) name += "d/";
  return name + leaf;
}

struct FreeOnDisk {
  std::uint64_t bytes = 0;
  std::uint64_t inodes = 0;
};

FreeOnDisk FreeOn(const fs::path& folder) {
  struct statvfs fileSystem {};
  if (statvfs(folder.c_str(), &fileSystem) != 0) return {};
  return {static_cast<std::uint64_t>(fileSystem.f_bavail) * fileSystem.f_frsize, fileSystem.f_favail};
}

// An archive with more entries than the bound fails before anything is written: the survey of its headers
// stops at the bound.
TEST_F(ExtractionTest, AnArchiveOverTheEntryBoundFailsBeforeWritingAnything) {
  const fs::path archive = root() / "many.7z";
  std::vector<Entry> entries;
  for (int i = 0; i < 30; ++i) entries.push_back(File(std::to_string(i), "x"));
  ASSERT_TRUE(WriteArchive(archive, Format::kSevenZip, entries));
  const auto outside = Outside();

  install::ExtractionBounds bounds;
  bounds.maxEntries = 20;
  EXPECT_EQ(ExtractAsPlainUser(archive, download_, bounds), false);
  EXPECT_EQ(ListTree(download_), (std::map<std::string, Node>{}));
  EXPECT_EQ(Outside(), outside);
}

// A RAR link's target longer than PATH_MAX fails before libarchive reads anything of the archive: RAR 4
// keeps the target as the link's data, which libarchive reads whole into memory with the header, however
// long the header says it is. The file before the link is not extracted either.
struct LongLinkCase {
  const char* name;
  std::function<std::string(const std::string& target)> bytes;
};

const LongLinkCase kLongLinkCases[] = {
    {"Rar4",
     [](const std::string& target) {
       return RawRar4({{RawRarEntry::Kind::kFile, "readme.txt", u"", "readme"},
                       {RawRarEntry::Kind::kSymlink, "link", u"", target}});
     }},
    {"Rar5",
     [](const std::string& target) {
       RawRar5Entry readme;
       readme.name = "readme.txt";
       readme.data = "readme";
       RawRar5Entry link;
       link.kind = RawRar5Entry::Kind::kSymlink;
       link.name = "link";
       link.data = target;
       return RawRar5({readme, link});
     }},
};

class LongLinkTest : public ExtractionTest, public ::testing::WithParamInterface<LongLinkCase> {};

TEST_P(LongLinkTest, FailsBeforeAnythingIsRead) {
  std::string target;
  while (target.size() < PATH_MAX) target += "folder/";
  const fs::path archive = root() / "game.rar";
  ASSERT_TRUE(WriteBytes(archive, GetParam().bytes(target)));
  const auto outside = Outside();

  EXPECT_EQ(ExtractAsPlainUser(archive, download_), false);
  EXPECT_EQ(ListTree(download_), (std::map<std::string, Node>{}));
  EXPECT_EQ(Outside(), outside);
}

INSTANTIATE_TEST_SUITE_P(Formats, LongLinkTest, ::testing::ValuesIn(kLongLinkCases),
                         [](const auto& info) { return std::string(info.param.name); });

// One file 30 folders deep is 31 entries.
TEST_F(ExtractionTest, FoldersMadeAsParentsCountAsEntries) {
  const fs::path archive = root() / "deep.zip";
  ASSERT_TRUE(WriteArchive(archive, Format::kZip, {File(Deep("top", 30, "f.txt"), "x")}));
  const auto outside = Outside();

  install::ExtractionBounds bounds;
  bounds.maxEntries = 30;
  EXPECT_EQ(ExtractAsPlainUser(archive, PlainUserFolder("a"), bounds), false);
  bounds.maxEntries = 31;
  EXPECT_EQ(ExtractAsPlainUser(archive, PlainUserFolder("b"), bounds), true);
  EXPECT_EQ(ReadBytes(download_ / "b" / Deep("top", 30, "f.txt")), "x");
  EXPECT_EQ(Outside(), outside);
}

// A chain 1,000 folders deep extracts with 100 descriptors allowed: the writer keeps a bounded number of
// folders open, and opens a folder again from higher up when an entry goes back up the chain.
TEST_F(ExtractionTest, AThousandFoldersDeepNeedFewDescriptors) {
  const fs::path archive = root() / "deep.zip";
  const std::vector<Entry> entries = {File(Deep("top", 1000, "deepest.txt"), "deepest"),
                                      File(Deep("top", 500, "middle.txt"), "middle"),
                                      File(Deep("top", 999, "beside.txt"), "beside")};
  ASSERT_TRUE(WriteArchive(archive, Format::kZip, entries));
  const auto outside = Outside();

  const int code = InChild([&] {
    const rlimit files{100, 100};
    if (setrlimit(RLIMIT_NOFILE, &files) != 0 || !BecomePlainUser()) return 3;
    return install::ExtractArchive(archive.string(), download_.string(), ToTheEnd) ? 0 : 1;
  });

  EXPECT_EQ(code, 0);
  for (const Entry& entry : entries) EXPECT_EQ(ReadBytes(download_ / entry.name), entry.data);
  EXPECT_EQ(Outside(), outside);
}

// On ext4 every folder takes a block. A zip of under 100 KiB holding 40 files, each 500 folders deep
// (20,000 folders, 78 MiB of folder blocks), stops before the 88 MiB file system (an image through a loop
// device, mounted in the child's own namespace) keeps less than 64 MiB free; the folders alone would leave
// 8 MiB.
TEST_F(ExtractionTest, FoldersMadeAsParentsTakeSpace) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting an image needs root";
  const fs::path archive = root() / "deep.zip";
  std::vector<Entry> entries;
  for (int i = 0; i < 40; ++i) entries.push_back(File(Deep("e" + std::to_string(i), 500, "f"), ""));
  ASSERT_TRUE(WriteArchive(archive, Format::kZip, entries));
  ASSERT_LT(fs::file_size(archive), 100u << 10);
  const fs::path image = root() / "ext4.img";
  const std::string mkfs =
      "mkfs.ext4 -q -F -b 4096 -m 0 -N 30000 -O ^has_journal '" + image.string() + "' 96M > /dev/null";
  ASSERT_EQ(std::system(mkfs.c_str()), 0);
  const fs::path mounted = root() / "mnt";
  fs::create_directories(mounted);
  ASSERT_EQ(chmod(root().c_str(), 0755), 0);

  enum : int { kDone, kExtracted, kReserveTaken, kOutsideChanged };
  const std::string mount = "mount -o loop '" + image.string() + "' '" + mounted.string() + "' && chown " +
                            std::to_string(kPlainUser) + " '" + mounted.string() + "'";
  const int outcome = InMountedFileSystem(mounted, mount, [&] {
    const fs::path destination = mounted / "game";
    fs::create_directories(destination);
    if (install::ExtractArchive(archive.string(), destination.string(), ToTheEnd)) return int{kExtracted};
    if (FreeOn(mounted).bytes < (std::uint64_t{64} << 20)) return int{kReserveTaken};
    const std::map<std::string, Node> top = ListTree(mounted);
    for (const auto& [path, node] : top) {
      if (!path.starts_with("game") && !path.starts_with("lost+found")) return int{kOutsideChanged};
    }
    return int{kDone};
  });

  if (outcome == kNoMount)
    GTEST_SKIP() << "this system does not let root mount an image through a loop device";
  EXPECT_EQ(outcome, kDone);
}

// A small archive of 200 empty files on a tmpfs of 4,160 inodes fails before fewer than 4,096 are left
// free, and the file system stays usable; one of 20 files fits.
TEST_F(ExtractionTest, StopsBeforeLeavingFewerThan4096InodesFree) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting the small file system needs root";
  const fs::path fits = root() / "fits.zip";
  const fs::path overflows = root() / "overflows.zip";
  std::vector<Entry> few;
  std::vector<Entry> many;
  for (int i = 0; i < 200; ++i) {
    const Entry file = File("game/" + std::to_string(i), "");
    if (i < 20) few.push_back(file);
    many.push_back(file);
  }
  ASSERT_TRUE(WriteArchive(fits, Format::kZip, few));
  ASSERT_TRUE(WriteArchive(overflows, Format::kZip, many));
  ASSERT_EQ(chmod(root().c_str(), 0755), 0);
  const fs::path small = root() / "small";
  fs::create_directories(small);

  enum : int { kDone, kFitsFailed, kOverflowExtracted, kReserveTaken, kOutsideChanged, kUnusable };
  const int outcome = InMountedFileSystem(small, TmpfsMount(small, "size=96m,nr_inodes=4160"), [&] {
    fs::create_directories(small / "a");
    fs::create_directories(small / "b");
    if (!install::ExtractArchive(fits.string(), (small / "a").string(), ToTheEnd)) return int{kFitsFailed};
    if (install::ExtractArchive(overflows.string(), (small / "b").string(), ToTheEnd))
      return int{kOverflowExtracted};
    if (FreeOn(small).inodes < 4096) return int{kReserveTaken};
    for (const fs::directory_entry& top : fs::directory_iterator(small)) {
      if (top.path().filename() != "a" && top.path().filename() != "b") return int{kOutsideChanged};
    }
    if (!WriteBytes(small / "after.txt", "after")) return int{kUnusable};
    return int{kDone};
  });

  if (outcome == kNoMount) GTEST_SKIP() << "this system does not let root mount a tmpfs in a new namespace";
  EXPECT_EQ(outcome, kDone);
  EXPECT_TRUE(fs::is_empty(small)) << "the small file system stays in the child's namespace";
}

}  // namespace
}  // namespace testarchive
