// The download folder held open: made with every missing level as the player's own, refused when someone
// else may change it, the one written to and read from whatever its path names later, and files in it
// taken only as the player's own. Run as the plain user in a child (as root every check would pass).

#include "install/HeldFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "ArchiveMaker.h"
#include "ExtractionFixture.h"
#include "FolderTree.h"
#include "install/DownloadFolder.h"
#include "support/FakeSysfs.h"
#include "support/TempFolder.h"

namespace testarchive {
namespace {

namespace fs = std::filesystem;
using install::HeldFolder;

// Codes a child returns; 0 is success.
enum : int { kDone, kNotHeld, kHeld, kWrongMode, kWrongPlace, kFailed };

// A folder the plain user owns and may work in, below a temporary folder everyone may walk.
class HeldFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(temp_.path().empty());
    ASSERT_EQ(chmod(temp_.path().c_str(), 0755), 0);
    fs::create_directory(work_);
    if (geteuid() == 0) {
      ASSERT_EQ(chown(work_.c_str(), kPlainUser, kPlainUser), 0);
    }
  }

  // Runs `body` as the plain user in a child.
  static int AsPlainUser(const std::function<int()>& body) {
    return InChild([&] { return BecomePlainUser() ? body() : int{kFailed}; });
  }

  static mode_t ModeOf(const fs::path& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
  }

  // Writes `text` into a new file `name` of the held folder.
  static bool Write(const HeldFolder& folder, const std::string& name, const std::string& text) {
    install::UniqueFd file = folder.CreateFile(name);
    return file && write(file.get(), text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
           file.Close();
  }

  static std::string Read(const install::UniqueFd& file) {
    std::string text(64, '\0');
    const ssize_t length = pread(file.get(), text.data(), text.size(), 0);
    text.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    return text;
  }

  support::TempFolder temp_;
  fs::path work_ = temp_.path() / "work";
};

TEST_F(HeldFolderTest, MakesEveryMissingLevelAsThePlayersOwnWhateverTheUmask) {
  const fs::path target = work_ / "游戏 目录" / "B" / "GameDownload";
  EXPECT_EQ(AsPlainUser([&] {
              // A umask that shares with the group, as with a group of one's own.
              umask(002);
              const auto held = HeldFolder::Open(target.string());
              if (!held || !HeldFolder::Open(target.string()) || !HeldFolder::Open(target.string() + "/")) {
                return int{kNotHeld};
              }
              for (const fs::path& level : {work_ / "游戏 目录", work_ / "游戏 目录" / "B", target}) {
                if (ModeOf(level) != 0755) return int{kWrongMode};
              }
              return held->path() == target.string() ? int{kDone} : int{kWrongPlace};
            }),
            kDone);
}

TEST_F(HeldFolderTest, AFileInTheWayALinkInItsPlaceOrNoAbsolutePathIsNotHeld) {
  std::ofstream(work_ / "A") << "keep me";
  fs::create_directory(work_ / "real");
  fs::create_directory_symlink(work_ / "real", work_ / "link");
  if (geteuid() == 0) {
    for (const char* name : {"A", "real"})
      ASSERT_EQ(chown((work_ / name).c_str(), kPlainUser, kPlainUser), 0);
  }
  EXPECT_EQ(AsPlainUser([&] {
              for (const fs::path& refused : {work_ / "A" / "B", work_ / "A", work_ / "link",
                                              fs::path("rel/x"), fs::path(""), fs::path("/")}) {
                if (HeldFolder::Open(refused.string())) return int{kHeld};
              }
              // A link on the way to the folder is the player's own setting and is followed.
              const auto inside = HeldFolder::Open((work_ / "link" / "GameDownload").string());
              return inside && fs::is_directory(work_ / "real" / "GameDownload") ? int{kDone} : int{kNotHeld};
            }),
            kDone);
  std::ifstream file(work_ / "A");
  std::string text;
  std::getline(file, text);
  EXPECT_EQ(text, "keep me");
}

struct FolderShape {
  const char* name;
  bool playerOwns;  // else another user does
  mode_t mode;
  bool held;
};

class FolderShapeTest : public HeldFolderTest, public ::testing::WithParamInterface<FolderShape> {};

// The folder proposed to the player may have been made by someone else before the download starts.
TEST_P(FolderShapeTest, OnlyAFolderThePlayerAloneMayChangeIsHeld) {
  if (geteuid() != 0) GTEST_SKIP() << "folders of other users need root to make";
  const FolderShape& shape = GetParam();
  const fs::path folder = work_ / "GameDownload";
  fs::create_directory(folder);
  const uid_t owner = shape.playerOwns ? kPlainUser : kPlainUser - 1;
  ASSERT_EQ(chown(folder.c_str(), owner, owner), 0);
  ASSERT_EQ(chmod(folder.c_str(), shape.mode), 0);
  EXPECT_EQ(AsPlainUser([&] { return HeldFolder::Open(folder.string()) ? int{kHeld} : int{kNotHeld}; }),
            shape.held ? kHeld : kNotHeld);
}

INSTANTIATE_TEST_SUITE_P(Shapes, FolderShapeTest,
                         ::testing::Values(FolderShape{"PlayersOwn", true, 0755, true},
                                           FolderShape{"PlayersPrivate", true, 0700, true},
                                           FolderShape{"PlayersGroupWritable", true, 0775, false},
                                           FolderShape{"PlayersOpenToAll", true, 0757, false},
                                           FolderShape{"OthersOpenToAll", false, 0777, false},
                                           FolderShape{"OthersSticky", false, 01777, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HeldFolderTest, TheHeldFolderIsWrittenToAfterAnotherIsPutInItsPlace) {
  const fs::path folder = work_ / "GameDownload";
  EXPECT_EQ(AsPlainUser([&] {
              const auto held = HeldFolder::Open(folder.string());
              if (!held) return int{kNotHeld};
              fs::rename(folder, work_ / "moved");
              fs::create_directory(folder);
              if (!Write(*held, "game.zip", "game")) return int{kFailed};
              const bool inTheHeldOne = fs::exists(work_ / "moved" / "game.zip") && fs::is_empty(folder);
              return inTheHeldOne && Read(held->OpenOwnFile("game.zip")) == "game" ? int{kDone}
                                                                                   : int{kWrongPlace};
            }),
            kDone);
}

// What may stand under the downloaded file's name by the time the install button is pressed.
TEST_F(HeldFolderTest, OnlyThePlayersOwnFileIsOpenedAndANewOneReplacesWhateverHadTheName) {
  if (geteuid() != 0) GTEST_SKIP() << "files of other users need root to make";
  const fs::path folder = work_ / "GameDownload";
  fs::create_directory(folder);
  ASSERT_EQ(chown(folder.c_str(), kPlainUser, kPlainUser), 0);
  const auto make = [&](const char* name, uid_t owner, mode_t mode) {
    std::ofstream(folder / name) << "theirs";
    return chown((folder / name).c_str(), owner, owner) == 0 && chmod((folder / name).c_str(), mode) == 0;
  };
  ASSERT_TRUE(make("others.zip", kPlainUser - 1, 0644));
  ASSERT_TRUE(make("shared.zip", kPlainUser, 0666));
  ASSERT_TRUE(make("own.zip", kPlainUser, 0644));
  fs::create_symlink(folder / "own.zip", folder / "link.zip");
  ASSERT_EQ(mkfifo((folder / "fifo.zip").c_str(), 0600), 0);
  ASSERT_EQ(chown((folder / "fifo.zip").c_str(), kPlainUser, kPlainUser), 0);

  EXPECT_EQ(AsPlainUser([&] {
              const auto held = HeldFolder::Open(folder.string());
              if (!held || !held->OpenOwnFile("own.zip")) return int{kNotHeld};
              for (const char* refused : {"others.zip", "shared.zip", "link.zip", "fifo.zip", "none.zip"}) {
                if (held->OpenOwnFile(refused)) return int{kHeld};
              }
              // A new download takes the name from another user's file, a link and a FIFO alike.
              for (const char* name : {"others.zip", "link.zip", "fifo.zip"}) {
                if (!Write(*held, name, "mine") || Read(held->OpenOwnFile(name)) != "mine")
                  return int{kFailed};
              }
              return int{kDone};
            }),
            kDone);
  EXPECT_EQ(ReadBytes(folder / "own.zip"), "theirs");
}

// A drive without Unix modes mounted for everyone to write (umask=000, as FAT, exFAT and NTFS drives of a
// dual-boot machine often are) would give a new GameDownload mode 0777: it is passed over for the home
// folder, and such a folder is not held. The same drive mounted for the player alone is proposed.
TEST_F(HeldFolderTest, ADriveThatMakesFoldersWritableByEveryoneIsPassedOver) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting an image needs root";
  if (std::system("command -v mkfs.exfat mount.exfat-fuse losetup > /dev/null") != 0) {
    GTEST_SKIP() << "exfatprogs and exfat-fuse are not installed (scripts/install-deps.sh installs them)";
  }
  const fs::path image = temp_.path() / "exfat.img";
  ASSERT_TRUE(WriteBytes(image, ""));
  fs::resize_file(image, 16 << 20);
  ASSERT_EQ(std::system(("mkfs.exfat '" + image.string() + "' > /dev/null").c_str()), 0);
  const fs::path root = temp_.path() / "root";
  const fs::path drive = root / "games";
  const fs::path home = work_ / "home";
  fs::create_directories(drive);
  fs::create_directory(home);
  ASSERT_EQ(chown(home.c_str(), kPlainUser, kPlainUser), 0);
  chmod(root.c_str(), 0755);
  support::FakeSysfs sysfs(temp_.path() / "sys");
  sysfs.AddBlockDevice("8:17", "sdb", "sdb1", false);
  ASSERT_TRUE(sysfs.ok());
  install::FolderSearch search;
  search.mountTable = temp_.path() / "mountinfo";
  std::ofstream(search.mountTable) << "41 22 8:17 / /games rw - exfat /dev/sdb1 rw\n";
  search.sysfsRoot = sysfs.root();
  search.fileSystemRoot = root;
  search.home = home.string();
  search.freeSpace = [](const std::string&) { return std::uint64_t{1} << 30; };

  for (const char* umask : {"000", "022"}) {
    SCOPED_TRACE(umask);
    const bool forEveryone = std::string(umask) == "000";
    const std::string user = std::to_string(kPlainUser);
    const std::string mount = "dev=$(losetup -f --show '" + image.string() +
                              "') || exit 1; mount.exfat-fuse -o uid=" + user + ",gid=" + user +
                              ",umask=" + umask + " \"$dev\" '" + drive.string() +
                              "' > /dev/null 2>&1; status=$?; losetup -d \"$dev\"; exit $status";
    const fs::path expected = (forEveryone ? home : drive) / "GameDownload";
    const int outcome = InMountedFileSystem(drive, mount, [&] {
      if (install::SelectDefaultDownloadFolder(10, search) != expected.string()) return int{kWrongPlace};
      const bool held = HeldFolder::Open((drive / "GameDownload").string()) != nullptr;
      return held == !forEveryone ? int{kDone} : int{kHeld};
    });
    if (outcome == kNoMount)
      GTEST_SKIP() << "this system does not let root mount an image through exfat-fuse";
    EXPECT_EQ(outcome, kDone);
  }
}

}  // namespace
}  // namespace testarchive
