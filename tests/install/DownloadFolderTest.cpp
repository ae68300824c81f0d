/*
 * Tests the choice of a default download folder and the disk-space helpers around it. Each test
 * writes a fake mount table and sysfs, makes real folders under a temporary root to stand for the
 * mount points, and supplies free-space figures from a map through the search's freeSpace hook,
 * which also records every place it was asked about. SelectDefaultDownloadFolder takes the bytes
 * needed and this FolderSearch. The tests expect the first mount that qualifies and has strictly
 * more free space than needed, or else the home folder. Cases that depend on write permission run
 * the search in a child process that has given up root and send the answer back through a pipe.
 */
#include "install/DownloadFolder.h"

#include "support/FakeSysfs.h"
#include "support/TempFolder.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;
using install::FolderSearch;
using install::SelectDefaultDownloadFolder;

// A fake tree: a mount table and sysfs of our own, and the mount points as real folders under `root`.
class DownloadFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder.path().empty());
    // sdc1 (8:33) differs from the other two only by its last flag; /mnt/stick mounts it in the
    // tests that expect that drive to be passed over.
    sysfs.AddBlockDevice("8:1", "sda", "sda1", false);
    sysfs.AddBlockDevice("8:17", "sdb", "sdb1", false);
    sysfs.AddBlockDevice("8:33", "sdc", "sdc1", true);
    ASSERT_TRUE(sysfs.ok());
    search.mountTable = folder.path() / "mountinfo";
    search.sysfsRoot = sysfs.root();
    search.fileSystemRoot = root;
    search.home = home.string();
    // Places missing from `space` report 0 bytes, so they never qualify. `measured` keeps every
    // place asked, in order, for the test that checks where home was measured.
    search.freeSpace = [this](const std::string& place) {
      measured.push_back(place);
      const auto found = space.find(place);
      return found == space.end() ? std::uint64_t{0} : found->second;
    };
    fs::create_directories(home);
  }

  // One line per drive: mount point, device and options.
  void Table(const std::string& lines) {
    // Creates every mount point the tests use, listed in the table or not, so each Place has a
    // real parent folder.
    std::ofstream(search.mountTable, std::ios::binary) << lines;
    for (const char* point : {"/data", "/games", "/mnt/ro", "/mnt/stick", "/mnt/ram", "/usr", "/var"}) {
      fs::create_directories(root / fs::path(point).relative_path());
    }
  }

  // The folder proposed on a mount point, moved under the fake root: "/data" gives
  // <root>/data/GameDownload. It is also the key of `space`, because free space is asked for the
  // proposed folder, not for the mount point.
  std::string Place(const std::string& point) const {
    return (root / fs::path(point).relative_path() / "GameDownload").string();
  }

  support::TempFolder folder;
  support::FakeSysfs sysfs{folder.path() / "sys"};
  fs::path root = folder.path() / "root";
  fs::path home = folder.path() / "home" / "player";
  FolderSearch search;
  std::map<std::string, std::uint64_t> space;
  std::vector<std::string> measured;
};

// Lines in the mountinfo layout: mount ID, parent ID, major:minor, root, mount point, mount
// options, "-", file system type, source and super options.
constexpr char kTwoDrives[] =
    "40 22 8:1 / /data rw - ext4 /dev/sda1 rw\n"
    "41 22 8:17 / /games rw - ext4 /dev/sdb1 rw\n";

// /data has 1001 bytes for a need of 1000, so it wins even though /games has far more, because
// drives are taken in table order.
TEST_F(DownloadFolderTest, FirstQualifyingDriveWinsOverMoreSpace) {
  Table(kTwoDrives);
  space[Place("/data")] = 1001;
  space[Place("/games")] = 1'000'000;
  EXPECT_EQ(SelectDefaultDownloadFolder(1000, search), Place("/data"));
}

// Free space must exceed the need. 1000 bytes for 1000 passes /data over. Once /games and home
// also hold exactly 1000, nothing qualifies.
TEST_F(DownloadFolderTest, EqualFreeSpaceIsPassedOver) {
  Table(kTwoDrives);
  space[Place("/data")] = 1000;
  space[Place("/games")] = 1001;
  EXPECT_EQ(SelectDefaultDownloadFolder(1000, search), Place("/games"));
  space[Place("/games")] = 1000;
  space[home.string()] = 1000;
  EXPECT_EQ(SelectDefaultDownloadFolder(1000, search), std::nullopt);
}

// Each of these has 1 GiB free: /mnt/ro is mounted ro, /mnt/stick is on sdc1, /mnt/ram is tmpfs,
// and /usr and /var are system folders. So only the home folder remains.
TEST_F(DownloadFolderTest, ReadOnlyRemovablePseudoAndSystemMountsNeverQualify) {
  Table(
      "40 22 8:1 / /mnt/ro ro - ext4 /dev/sda1 rw\n"
      "41 22 8:33 / /mnt/stick rw - vfat /dev/sdc1 rw\n"
      "42 22 0:40 / /mnt/ram rw - tmpfs tmpfs rw\n"
      "43 22 8:1 / /usr rw - ext4 /dev/sda1 rw\n"
      "44 22 8:17 / /var rw - ext4 /dev/sdb1 rw\n");
  for (const char* point : {"/mnt/ro", "/mnt/stick", "/mnt/ram", "/usr", "/var"})
    space[Place(point)] = 1 << 30;
  space[home.string()] = 1 << 30;
  EXPECT_EQ(SelectDefaultDownloadFolder(1, search), (home / "GameDownload").string());
}

TEST_F(DownloadFolderTest, AnExistingDownloadFolderCountsAndAFileInItsPlaceDoesNot) {
  Table(kTwoDrives);
  // A regular file at /data's GameDownload rules /data out, while an existing folder on /games
  // counts.
  space[Place("/data")] = space[Place("/games")] = 5000;
  std::ofstream(Place("/data")) << "not a folder";
  fs::create_directory(Place("/games"));
  EXPECT_EQ(SelectDefaultDownloadFolder(10, search), Place("/games"));
}

// The plain user that the tests below run as when they run as root.
constexpr uid_t kPlayer = 65534;

// Runs `select` as a user who may not write to the drive: as root, in a child that has given up root
// (access() allows root everything), else right here.
std::optional<std::string> SelectAsUnprivilegedUser(
    const std::function<std::optional<std::string>()>& select) {
  // Without root, access checks already apply to this process, so no child is needed.
  if (geteuid() != 0) return select();
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return "pipe failed";
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    // Supplementary groups and the group ID go before the user ID, because once the user ID is no
    // longer root they could not be changed. Exit code 2 marks a failed drop.
    if (setgroups(0, nullptr) != 0 || setresgid(kPlayer, kPlayer, kPlayer) != 0 ||
        setresuid(kPlayer, kPlayer, kPlayer) != 0)
      _exit(2);
    const std::optional<std::string> found = select();
    // "+" before a path and "-" for no result, so that an empty path and no answer stay distinct.
    const std::string text = found ? "+" + *found : "-";
    _exit(write(pipeEnds[1], text.data(), text.size()) == static_cast<ssize_t>(text.size()) ? 0 : 3);
  }
  // The parent closes its write end, so read() returns 0 once the child has written and exited.
  close(pipeEnds[1]);
  std::string text;
  char buffer[512];
  for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, got);
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  // "child failed" never equals an expected folder, so a broken child fails the check instead of
  // passing.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "child failed";
  if (text == "-") return std::nullopt;
  return text.substr(1);
}

// Everyone may walk the tree, but only the download folder on /games is writable for the player:
// as root through chown, otherwise because this user owns it. /data's mount folder is not writable
// by others.
TEST_F(DownloadFolderTest, ADriveTheUserCannotWriteToIsPassedOver) {
  Table(kTwoDrives);
  space[Place("/data")] = space[Place("/games")] = 5000;
  // Everyone may walk the tree; only /games and its existing download folder are writable for everyone.
  for (const fs::path& path : {folder.path(), root, root / "data", root / "games"}) {
    fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
  }
  fs::create_directory(Place("/games"));
  fs::permissions(Place("/games"), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                       fs::perms::others_read | fs::perms::others_exec);
  if (geteuid() == 0) {
    ASSERT_EQ(chown(Place("/games").c_str(), kPlayer, kPlayer), 0);
  }
  // Without a home folder there is no fallback, so the result shows the drives alone.
  search.home.reset();
  // This hook does not record into `measured`: in the child such records would be lost anyway.
  search.freeSpace = [this](const std::string& place) { return space.count(place) ? space[place] : 0; };
  EXPECT_EQ(SelectAsUnprivilegedUser([&] { return SelectDefaultDownloadFolder(10, search); }),
            Place("/games"));
  // The same drive with a download folder the user may not write to.
  if (geteuid() == 0) {
    // Given back to root with no write bit for others, and, when not running as root, without the
    // owner's write bit too. Then neither drive is usable for the player.
    ASSERT_EQ(chown(Place("/games").c_str(), 0, 0), 0);
  }
  fs::permissions(Place("/games"), fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
  if (geteuid() != 0) fs::permissions(Place("/games"), fs::perms::owner_write, fs::perm_options::remove);
  EXPECT_EQ(SelectAsUnprivilegedUser([&] { return SelectDefaultDownloadFolder(10, search); }), std::nullopt);
}

// One shape of an existing download folder on /data; `proposed` says whether /data's folder is
// expected rather than /games.
struct ExistingFolderCase {
  const char* name;
  bool playerOwns;  // else root owns it
  mode_t mode;
  bool aLink;  // a link to such a folder beside it, in place of the folder
  bool proposed;
};

class ExistingDownloadFolder : public DownloadFolderTest,
                               public ::testing::WithParamInterface<ExistingFolderCase> {};

// An existing <mount>/GameDownload on /data is proposed only when the player alone may change it; otherwise
// /data is passed over for /games, where the player may create the folder.
TEST_P(ExistingDownloadFolder, IsProposedOnlyWhenThePlayerAloneMayChangeIt) {
  // Handing folders to kPlayer and to root needs chown, so this runs only as root.
  if (geteuid() != 0) GTEST_SKIP() << "giving folders to other users needs root";
  const ExistingFolderCase& shape = GetParam();
  Table(kTwoDrives);
  space[Place("/data")] = space[Place("/games")] = 5000;
  for (const fs::path& path : {folder.path(), root, root / "data"}) chmod(path.c_str(), 0755);
  // /games is owned by the player, so the player may create the folder there; it is the
  // alternative whenever /data's folder is refused.
  ASSERT_EQ(chown((root / "games").c_str(), kPlayer, kPlayer), 0);
  // With aLink, the real folder is "elsewhere" and GameDownload becomes a symlink to it.
  const fs::path real = shape.aLink ? root / "data" / "elsewhere" : fs::path(Place("/data"));
  fs::create_directory(real);
  const uid_t owner = shape.playerOwns ? kPlayer : 0;
  ASSERT_EQ(chown(real.c_str(), owner, owner), 0);
  ASSERT_EQ(chmod(real.c_str(), shape.mode), 0);
  if (shape.aLink) fs::create_directory_symlink(real, Place("/data"));
  search.home.reset();
  search.freeSpace = [this](const std::string& place) { return space.count(place) ? space[place] : 0; };

  EXPECT_EQ(SelectAsUnprivilegedUser([&] { return SelectDefaultDownloadFolder(10, search); }),
            shape.proposed ? Place("/data") : Place("/games"));
}

// Only a folder the player owns, that neither group nor others may write, and that is not a link,
// is proposed: 0755 and 0700 yes; 0775, 0777, root's 0777 and 01777, and the link no.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ExistingDownloadFolder,
    ::testing::Values(ExistingFolderCase{"PlayersOwn", true, 0755, false, true},
                      ExistingFolderCase{"PlayersOwnPrivate", true, 0700, false, true},
                      ExistingFolderCase{"OtherUsersOpenToAll", false, 0777, false, false},
                      ExistingFolderCase{"OtherUsersSticky", false, 01777, false, false},
                      ExistingFolderCase{"PlayersOpenToAll", true, 0777, false, false},
                      ExistingFolderCase{"PlayersGroupWritable", true, 0775, false, false},
                      ExistingFolderCase{"LinkToThePlayersOwn", true, 0755, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DownloadFolderTest, TheHomeFolderIsTheFallbackMeasuredOnItself) {
  // The only drive is on sdc1 and is passed over. Home is measured on itself, so 2000 free beats a
  // need of 1999 but not one of 2000.
  Table("40 22 8:33 / /mnt/stick rw - vfat /dev/sdc1 rw\n");
  space[home.string()] = 2000;
  EXPECT_EQ(SelectDefaultDownloadFolder(1999, search), (home / "GameDownload").string());
  EXPECT_EQ(measured.back(), home.string());
  EXPECT_EQ(SelectDefaultDownloadFolder(2000, search), std::nullopt);
}

// Even with a need of 0 and 1 GiB free, a home that is empty, relative or missing gives no folder.
TEST_F(DownloadFolderTest, NoDriveAndNoUsableHomeGiveNothing) {
  Table("");
  space[home.string()] = 1 << 30;
  for (const std::optional<std::string>& badHome :
       {std::optional<std::string>(""), std::optional<std::string>("relative/home"),
        std::optional<std::string>((folder.path() / "no-such-home").string())}) {
    search.home = badHome;
    EXPECT_EQ(SelectDefaultDownloadFolder(0, search), std::nullopt) << *badHome;
  }
}

TEST_F(DownloadFolderTest, RealFreeSpaceDecides) {
  Table(kTwoDrives);
  // With no hook, real free space is measured. A need of 0 accepts /data, and no disk has more
  // than the largest 64-bit count.
  search.freeSpace = nullptr;
  EXPECT_EQ(SelectDefaultDownloadFolder(0, search), Place("/data"));
  EXPECT_EQ(SelectDefaultDownloadFolder(std::numeric_limits<std::uint64_t>::max(), search), std::nullopt);
}

std::uint64_t StatvfsFree(const fs::path& path) {
  struct statvfs volume {};
  if (statvfs(path.c_str(), &volume) != 0) return 0;
  // Blocks available to an unprivileged user times the fragment size; 0 when statvfs fails.
  return static_cast<std::uint64_t>(volume.f_bavail) * volume.f_frsize;
}

TEST(AvailableDiskSpaceTest, AFolderThatDoesNotExistIsMeasuredOnItsNearestParent) {
  support::TempFolder folder;
  ASSERT_FALSE(folder.path().empty());
  std::ofstream(folder.path() / "file") << "x";
  // Others write to the same disk meanwhile: the figure must lie near the folder's own, not match it.
  constexpr std::uint64_t kSlack = 256ull << 20;
  // The folder itself, a missing nested path, a path under a regular file, and one with ".." and a
  // trailing slash. Each should be measured on the nearest existing parent, which lies on the same
  // disk as the folder.
  for (const fs::path& path : {folder.path(), folder.path() / "a" / "b" / "c", folder.path() / "file" / "x",
                               folder.path() / "a" / ".." / "d" / ""}) {
    const std::uint64_t before = StatvfsFree(folder.path());
    const std::uint64_t measured = install::GetAvailableDiskSpace(path.string());
    const std::uint64_t after = StatvfsFree(folder.path());
    ASSERT_GT(before, 0u);
    EXPECT_GE(measured + kSlack, std::min(before, after)) << path;
    EXPECT_LE(measured, std::max(before, after) + kSlack) << path;
  }
}

// Empty, non-ASCII, relative, "." and a bare name: anything that is not an absolute path measures
// 0.
TEST(AvailableDiskSpaceTest, TextsThatAreNoAbsolutePathMeasureNothing) {
  for (const char* text : {"", "请选择下载文件夹", "relative/folder", ".", "GameDownload"}) {
    EXPECT_EQ(install::GetAvailableDiskSpace(text), 0u) << text;
  }
}

// The expected texts show the unit being chosen before rounding: 1048575 is below 1048576, so it
// stays in KB and rounds to 1024.00KB. TB is the largest unit: 2^50 gives 1024.00TB, and 2^64 - 1
// gives 2^24 = 16777216.00TB. Also 3489660928 is 3.25 × 2^30, giving 3.25GB.
TEST(FormatByteSizeTest, UnitsOfTwoToTheTenWithTwoDecimals) {
  const std::pair<std::uint64_t, const char*> cases[] = {
      {0, "0.00B"},
      {512, "512.00B"},
      {1023, "1023.00B"},
      {1024, "1.00KB"},
      {1536, "1.50KB"},
      {1048575, "1024.00KB"},
      {1048576, "1.00MB"},
      {1610612736, "1.50GB"},
      {1073741824, "1.00GB"},
      {3489660928, "3.25GB"},
      {1099511627776, "1.00TB"},
      {1125899906842624, "1024.00TB"},
      {std::numeric_limits<std::uint64_t>::max(), "16777216.00TB"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(install::FormatByteSize(bytes), text) << bytes;
}

}  // namespace
