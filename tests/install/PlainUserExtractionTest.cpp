// Extractions run as a plain user, as the player runs them: archives that try to change what lies outside
// the destination, the destination itself or a file already in it, and the bounds on what is written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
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

// Everything an archive in the download folder could reach for: the folder above it (0700, as a home
// folder may be), a file beside it, and a file already in it.
class PlainUserExtractionTest : public ExtractionTest {
 protected:
  void SetUp() override {
    ExtractionTest::SetUp();
    ASSERT_TRUE(WriteBytes(root() / "beside.txt", "beside"));
    ASSERT_TRUE(WriteBytes(download_ / "key.txt", "key"));
    for (const fs::path& file : {root() / "beside.txt", download_ / "key.txt"}) {
      ASSERT_EQ(chmod(file.c_str(), 0600), 0);
      if (geteuid() == 0) {
        ASSERT_EQ(chown(file.c_str(), kPlainUser, kPlainUser), 0);
      }
    }
    ASSERT_EQ(chmod(root().c_str(), 0700), 0);
    ASSERT_EQ(chmod(download_.c_str(), 0755), 0);
  }

  std::map<std::string, Attributes> Watched() const {
    return {{"parent", AttributesOf(root())},
            {"destination", AttributesOf(download_)},
            {"beside", AttributesOf(root() / "beside.txt")},
            {"key", AttributesOf(download_ / "key.txt")}};
  }
};

struct Attack {
  const char* name;
  const char* archiveName;  // in the download folder, where the downloaded archive lies
  std::function<bool(const fs::path& archive, const fs::path& download)> write;
};

const Attack kAttacks[] = {
    // A text format that says "file" beside a link target: links to the folder above and to the key.
    {"MtreeFileWithALinkTarget", "game.zip",
     [](const fs::path& archive, const fs::path& download) {
       return WriteBytes(archive,
                         "#mtree\n./evil type=file mode=0777 link=..\n./key2 type=file mode=0644 link=" +
                             (download / "key.txt").string() + "\n");
     }},
    {"IsoRockRidgeLinks", "game.zip",
     [](const fs::path& archive, const fs::path& download) {
       return WriteArchive(archive, Format::kIso9660,
                           {Symlink("evil", ".."), Symlink("key2", (download / "key.txt").string()),
                            File("readme.txt", "iso", 04777)});
     }},
    {"TarSettingTheDestinationAndSetUserIdModes", "game.zip",
     [](const fs::path& archive, const fs::path&) {
       return WriteArchive(archive, Format::kTar,
                           {Folder("./", 0777), File("suid", "x", 04777), Folder("open", 0777)});
     }},
    {"TarHardLinkWithABodyOverTheArchive", "game.zip",
     [](const fs::path& archive, const fs::path&) {
       return WriteBytes(archive, RawTarHardLink("payload", "game.zip", "replaced"));
     }},
    // (The zip reader makes a regular file of any type but folders and links.)
    {"SevenZipFifo", "game.7z",
     [](const fs::path& archive, const fs::path&) {
       return WriteArchive(archive, Format::kSevenZip, {File("readme.txt", "x"), Fifo("fifo")});
     }},
    {"ZipEntryNamedLikeTheArchive", "game.zip",
     [](const fs::path& archive, const fs::path&) {
       return WriteArchive(archive, Format::kZip, {File("game.zip", "replaced")});
     }},
    // On a file system that ignores case (exFAT) these names are the archive itself.
    {"ZipEntryNamedLikeTheArchiveInCapitals", "game.zip",
     [](const fs::path& archive, const fs::path&) {
       return WriteArchive(archive, Format::kZip, {File("GAME.ZIP", "replaced")});
     }},
    {"ZipEntryNamedLikeTheArchiveInOtherCaseBeyondAscii", "spiel-äöü.zip",
     [](const fs::path& archive, const fs::path&) {
       return WriteArchive(archive, Format::kZip, {Folder("SPIEL-ÄÖÜ.ZIP"), File("SPIEL-ÄÖÜ.ZIP/x", "x")});
     }},
    // Hidden names at the top, which a home folder's shell and desktop read.
    {"ZipHiddenFileAtTheTop", "game.zip",
     [](const fs::path& archive, const fs::path&) {
       return WriteArchive(archive, Format::kZip, {File("readme.txt", "x"), File(".profile", "evil")});
     }},
    {"ZipHiddenFolderAtTheTop", "game.zip",
     [](const fs::path& archive, const fs::path&) {
       return WriteArchive(archive, Format::kZip, {File("./.config/autostart/game.desktop", "evil")});
     }},
    // RAR 5 names are UTF-8; libarchive hands on other bytes as they are.
    {"Rar5NameThatIsNotUtf8", "game.rar",
     [](const fs::path& archive, const fs::path&) {
       RawRar5Entry readme;
       readme.name = "game/readme.txt";
       readme.data = "readme";
       RawRar5Entry latin1 = readme;
       latin1.name = "game/l\xe4nger.txt";
       return WriteBytes(archive, RawRar5({readme, latin1}));
     }},
    // libarchive reads a RAR archive inside a program (self-extracting); our parser of its headers does not.
    {"RarInsideAProgram", "game.rar",
     [](const fs::path& archive, const fs::path&) {
       return WriteBytes(archive, "MZ" + std::string((64 << 10) - 2, '\0') +
                                      RawRar4({{RawRarEntry::Kind::kFile, "readme.txt", u"", "readme"}}));
     }},
    {"ZipLinkLeavingTheDestination", "game.zip",
     [](const fs::path& archive, const fs::path&) {
       return WriteArchive(archive, Format::kZip, {Folder("game"), Symlink("game/up", "../..")});
     }},
    {"ZipAbsoluteLinkToTheKey", "game.zip",
     [](const fs::path& archive, const fs::path& download) {
       return WriteArchive(archive, Format::kZip, {Symlink("key2", (download / "key.txt").string())});
     }},
    // rar stores the second name of a file as a hard link to the first; renaming the first afterwards
    // leaves the link naming key.txt, which the archive does not hold but the folder does.
    {"RarHardLinkToAFileThatWasThere", "game.rar",
     [](const fs::path& archive, const fs::path&) {
       const fs::path source = archive.parent_path().parent_path() / "rar-source";
       fs::create_directories(source);
       return WriteBytes(source / "key.txt", "mine") &&
              link((source / "key.txt").c_str(), (source / "payload").c_str()) == 0 &&
              std::system(("cd '" + source.string() + "' && rar a -oh -idq '" + archive.string() +
                           "' key.txt payload && rar rn -idq '" + archive.string() + "' key.txt other.txt")
                              .c_str()) == 0;
     }},
};

class AttackTest : public PlainUserExtractionTest, public ::testing::WithParamInterface<Attack> {};

TEST_P(AttackTest, FailsAndChangesNothingAroundTheDestination) {
  const Attack& attack = GetParam();
  const fs::path archive = download_ / attack.archiveName;
  ASSERT_TRUE(attack.write(archive, download_));
  fs::remove_all(root() / "rar-source");
  const std::string archiveBytes = ReadBytes(archive);
  const std::map<std::string, Attributes> before = Watched();

  EXPECT_EQ(ExtractAsPlainUser(archive, download_), false);

  EXPECT_EQ(Watched(), before);
  EXPECT_EQ(ReadBytes(archive), archiveBytes);
  struct stat key {};
  ASSERT_EQ(stat((download_ / "key.txt").c_str(), &key), 0);
  EXPECT_EQ(key.st_nlink, 1u) << "something was linked to the file that was there";
  for (const auto& [path, node] : ListTree(download_)) {
    EXPECT_EQ(node.mode & 07022, 0u) << path;
    if (node.type == 'l') {
      EXPECT_FALSE(node.content.starts_with("/") || node.content.starts_with("..")) << path;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Attacks, AttackTest, ::testing::ValuesIn(kAttacks),
                         [](const auto& info) { return std::string(info.param.name); });

// On exFAT a name in other letters names the same file: an entry "GAME.RAR" of the archive game.rar would
// replace the archive being read (exfat-fuse gives the two names different inode numbers, so the archive's
// own cannot tell them apart). It fails, and the archive stays whole. The file system is an image on a loop
// device mounted through exfat-fuse in the child's own namespace.
TEST_F(PlainUserExtractionTest, OnExfatAnEntryNamedLikeTheArchiveInCapitalsLeavesItWhole) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting an image needs root";
  if (std::system("command -v mkfs.exfat mount.exfat-fuse losetup > /dev/null") != 0) {
    GTEST_SKIP() << "exfatprogs and exfat-fuse are not installed (scripts/install-deps.sh installs them)";
  }
  const std::string bytes = RawRar4({{RawRarEntry::Kind::kFile, "readme.txt", u"", "readme"},
                                     {RawRarEntry::Kind::kFile, "GAME.RAR", u"", "replaced"}});
  const fs::path image = root() / "exfat.img";
  ASSERT_TRUE(WriteBytes(image, ""));
  fs::resize_file(image, 100 << 20);
  ASSERT_EQ(std::system(("mkfs.exfat '" + image.string() + "' > /dev/null").c_str()), 0);
  const fs::path mounted = root() / "mnt";
  fs::create_directories(mounted);
  ASSERT_EQ(chmod(root().c_str(), 0755), 0);
  // Once mounted, the loop device is let go: it goes away when the file system does.
  const std::string mount = "dev=$(losetup -f --show '" + image.string() +
                            "') || exit 1; mount.exfat-fuse -o uid=65534,gid=65534,umask=022 \"$dev\" '" +
                            mounted.string() +
                            "' > /dev/null 2>&1; status=$?; losetup -d \"$dev\"; exit $status";

  enum : int { kDone, kUnwritable, kExtracted, kArchiveChanged, kOutsideChanged };
  const int outcome = InMountedFileSystem(mounted, mount, [&] {
    const fs::path archive = mounted / "game.rar";
    if (!WriteBytes(archive, bytes)) return int{kUnwritable};
    if (install::ExtractArchive(archive.string(), mounted.string(), ToTheEnd)) return int{kExtracted};
    if (ReadBytes(archive) != bytes) return int{kArchiveChanged};
    for (const auto& [path, node] : ListTree(mounted)) {
      if (path != "game.rar" && path != "readme.txt") return int{kOutsideChanged};
    }
    return int{kDone};
  });

  if (outcome == kNoMount) GTEST_SKIP() << "this system does not let root mount an image through exfat-fuse";
  EXPECT_EQ(outcome, kDone);
}

// A link may lead anywhere inside the destination, as bsdtar extracts it.
TEST_F(PlainUserExtractionTest, LinksLeadingUpInsideTheDestinationExtract) {
  const fs::path archive = download_ / "game.zip";
  ASSERT_TRUE(WriteArchive(
      archive, Format::kZip,
      {Folder("game"), Folder("game/lib64"), File("game/lib64/libfoo.so.1", "elf"), Folder("game/lib"),
       Symlink("game/lib/libfoo.so", "../lib64/libfoo.so.1"), Symlink("game/lib/readme", "../../key.txt")}));

  EXPECT_EQ(ExtractAsPlainUser(archive, download_), true);
  EXPECT_EQ(fs::read_symlink(download_ / "game/lib/libfoo.so"), "../lib64/libfoo.so.1");
  EXPECT_EQ(ReadBytes(download_ / "game/lib/libfoo.so"), "elf");
  EXPECT_EQ(fs::read_symlink(download_ / "game/lib/readme"), "../../key.txt");
}

// The modes a plain user's bsdtar gives under umask 022: no set-user-ID bit, no group or other write, and
// the destination itself ("./") untouched.
TEST_F(PlainUserExtractionTest, ModesAreAPlainUsers) {
  const fs::path archive = download_ / "game.zip";
  ASSERT_TRUE(WriteArchive(archive, Format::kZip,
                           {Folder("./", 0777), Folder("game", 0777), File("game/suid", "x", 04777),
                            File("game/shared.txt", "s", 0666), File("game/readonly.txt", "r", 0444),
                            Folder("game/private", 0700), Folder("game/sticky", 01777)}));
  const Attributes destination = AttributesOf(download_);

  EXPECT_EQ(ExtractAsPlainUser(archive, download_), true);

  const std::map<std::string, Node> tree = ListTree(download_);
  EXPECT_EQ(tree.at("game").mode, 0755u);
  EXPECT_EQ(tree.at("game/suid").mode, 0755u);
  EXPECT_EQ(tree.at("game/shared.txt").mode, 0644u);
  EXPECT_EQ(tree.at("game/readonly.txt").mode, 0444u);
  EXPECT_EQ(tree.at("game/private").mode, 0700u);
  EXPECT_EQ(tree.at("game/sticky").mode, 0755u);
  EXPECT_EQ(tree.at("game").mtime, kEntryTime);
  EXPECT_EQ(AttributesOf(download_), destination);
}

// An extraction stops at its entry bound, counted over every entry.
TEST_F(PlainUserExtractionTest, StopsAfterTheEntryBound) {
  const fs::path archive = download_ / "game.zip";
  std::vector<Entry> entries = {Folder("game")};
  for (int i = 0; i < 9; ++i) entries.push_back(File("game/" + std::to_string(i), "x"));
  ASSERT_TRUE(WriteArchive(archive, Format::kZip, entries));

  install::ExtractionBounds bounds;
  bounds.maxEntries = 9;
  EXPECT_EQ(ExtractAsPlainUser(archive, download_, bounds), false);
  bounds.maxEntries = 10;
  EXPECT_EQ(ExtractAsPlainUser(archive, download_, bounds), true);
}

// A small archive that would expand past the free space less 64 MiB of a small file system (a tmpfs of
// 96 MiB, mounted in the child's own mount namespace so that it vanishes with it) fails, leaves at least
// 64 MiB free and the file system usable; one that fits extracts.
TEST_F(PlainUserExtractionTest, StopsBeforeLeavingLessThan64MibFree) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting the small file system needs root";
  const fs::path fits = root() / "fits.zip";
  const fs::path overflows = root() / "overflows.zip";
  ASSERT_TRUE(WriteArchive(fits, Format::kZip, {File("zeros.bin", std::string(16 << 20, '\0'))}));
  ASSERT_TRUE(
      WriteArchive(overflows, Format::kZip,
                   {File("a.bin", std::string(20 << 20, '\0')), File("b.bin", std::string(20 << 20, '\0'))}));
  ASSERT_LT(fs::file_size(overflows), 200000u);
  ASSERT_EQ(chmod(root().c_str(), 0755), 0);
  const fs::path small = root() / "small";
  fs::create_directories(small);

  enum : int { kDone, kFitsFailed, kOverflowExtracted, kReserveTaken, kUnusable };
  const int outcome = InMountedFileSystem(small, TmpfsMount(small, "size=96m"), [&] {
    fs::create_directories(small / "a");
    fs::create_directories(small / "b");
    if (!install::ExtractArchive(fits.string(), (small / "a").string(), ToTheEnd)) return int{kFitsFailed};
    if (install::ExtractArchive(overflows.string(), (small / "b").string(), ToTheEnd))
      return int{kOverflowExtracted};
    struct statvfs fileSystem {};
    if (statvfs(small.c_str(), &fileSystem) != 0 ||
        static_cast<std::uint64_t>(fileSystem.f_bavail) * fileSystem.f_frsize < (std::uint64_t{64} << 20)) {
      return int{kReserveTaken};
    }
    if (!WriteBytes(small / "after.bin", std::string(1 << 20, 'x'))) return int{kUnusable};
    return int{kDone};
  });

  if (outcome == kNoMount) GTEST_SKIP() << "this system does not let root mount a tmpfs in a new namespace";
  EXPECT_EQ(outcome, kDone);
  EXPECT_TRUE(fs::is_empty(small)) << "the small file system stays in the child's namespace";
}

}  // namespace
}  // namespace testarchive
