/*
 * Tests platform::FixedDriveMounts, which reads a mountinfo-format table and looks its devices up
 * in a sysfs tree, along with the helpers DecodeMountPath and IsSystemMountPoint. The expected
 * results keep only mount points of local, writable, non-removable block devices outside system
 * folders. For each test the fixture builds a fake sysfs with a few disks, and each FixedDrives
 * call writes its table to a file in the same temporary folder before parsing it.
 */
#include "platform/Mounts.h"

#include "support/FakeSysfs.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;
using Mounts = std::vector<std::string>;

class MountsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder.path().empty());
    sysfs.AddBlockDevice("8:0", "sda", "", false);
    sysfs.AddBlockDevice("8:1", "sda", "sda1", false);
    sysfs.AddBlockDevice("8:2", "sda", "sda2", false);
    sysfs.AddBlockDevice("8:16", "sdb", "", false);
    sysfs.AddBlockDevice("8:17", "sdb", "sdb1", false);
    // Only this device is flagged removable, so the writable ext4 mount on 8:33 is still dropped.
    sysfs.AddBlockDevice("8:33", "sdc", "sdc1", true);
    sysfs.AddBlockDevice("253:0", "dm-0", "", false);
    ASSERT_TRUE(sysfs.ok());
  }

  Mounts FixedDrives(const std::string& table) {
    const fs::path file = folder.path() / "mountinfo";
    // The temporary stream is closed at the end of this statement, so the whole table is on disk
    // before it is read; binary mode keeps the escapes and raw bytes exact.
    std::ofstream(file, std::ios::binary) << table;
    return platform::FixedDriveMounts(file, sysfs.root());
  }

  support::TempFolder folder;
  // Declared after folder, so folder's path already exists when this member is built from it.
  support::FakeSysfs sysfs{folder.path() / "sys"};
};

TEST_F(MountsTest, LocalWritableDataDisksInMountPointOrder) {
  // Output is in byte order of the mount point, not table order, so /Archive precedes /data. A
  // whole disk (8:16) and a mapper volume (253:0) both count, and the varying optional fields
  // before the dash are skipped.
  EXPECT_EQ(FixedDrives(
                "22 28 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
                "40 22 8:17 / /data2 rw - ext4 /dev/sdb1 rw\n"
                "41 22 8:2 / /mnt/games rw,relatime shared:7 master:2 - ext4 /dev/sda2 rw,errors=remount-ro\n"
                "42 22 253:0 / /data rw - xfs /dev/mapper/vg-data rw\n"
                "43 22 8:16 / /Archive rw - ext4 /dev/sdb rw\n"),
            (Mounts{"/Archive", "/data", "/data2", "/mnt/games"}));
}

TEST_F(MountsTest, EscapedMountPointsAreDecoded) {
  EXPECT_EQ(FixedDrives("41 22 8:2 / /media/user/My\\040Games\\011\\134x rw - ext4 /dev/sda2 rw\n"
                        "42 22 8:17 / /mnt/\\346\\270\\270\\346\\210\\217 rw - ext4 /dev/sdb1 rw\n"),
            (Mounts{"/media/user/My Games\t\\x", "/mnt/游戏"}));
  // An escape needs exactly three octal digits that fit a byte; anything else, such as \04, \400,
  // \9 or a trailing backslash, stays as written.
  EXPECT_EQ(platform::DecodeMountPath("a\\04"), "a\\04");
  EXPECT_EQ(platform::DecodeMountPath("a\\400b\\9999\\"), "a\\400b\\9999\\");
}

TEST_F(MountsTest, SystemPseudoReadOnlyAndRemovableMountsNeverCount) {
  EXPECT_EQ(FixedDrives("22 28 8:1 / / rw - ext4 /dev/sda1 rw\n"
                        "23 22 8:2 / /boot rw - ext4 /dev/sda2 rw\n"
                        "24 23 8:2 / /boot/efi rw - vfat /dev/sda2 rw\n"
                        "25 22 8:2 / /usr rw - ext4 /dev/sda2 rw\n"
                        "26 22 8:2 / /var rw - ext4 /dev/sda2 rw\n"
                        "27 22 8:2 / /var/lib/docker rw - ext4 /dev/sda2 rw\n"
                        "28 22 8:2 / /home rw - ext4 /dev/sda2 rw\n"
                        "29 22 8:2 / /tmp rw - ext4 /dev/sda2 rw\n"
                        "30 22 8:2 / /run/user/1000/doc rw - ext4 /dev/sda2 rw\n"
                        "31 22 0:21 / /proc rw - proc proc rw\n"
                        "32 22 0:44 / /mnt/ram rw - tmpfs tmpfs rw\n"
                        "33 22 0:45 / /mnt/share rw - nfs4 server:/export rw\n"
                        "34 22 0:46 / /mnt/fuse rw - fuse.sshfs host:/ rw\n"
                        "35 22 8:17 / /mnt/ro ro,relatime - ext4 /dev/sdb1 rw\n"
                        "36 22 8:17 / /mnt/ro-fs rw - ext4 /dev/sdb1 ro\n"
                        "37 22 8:33 / /media/user/stick rw - vfat /dev/sdc1 rw\n"
                        "38 22 7:0 / /mnt/loop rw - ext4 /dev/loop0 rw\n"
                        "39 22 8:2 / /run/media/user/Data rw - ext4 /dev/sda2 rw\n"),
            (Mounts{"/run/media/user/Data"}));
}

TEST_F(MountsTest, TheLastMountOfAPointIsTheOneSeen) {
  // A later line for the same point hides the earlier one: tmpfs over ext4 at /mnt/a drops it,
  // while ext4 over tmpfs at /mnt/b keeps it.
  EXPECT_EQ(FixedDrives("40 22 8:17 / /mnt/a rw - ext4 /dev/sdb1 rw\n"
                        "41 40 0:50 / /mnt/a rw - tmpfs tmpfs rw\n"
                        "42 22 0:50 / /mnt/b rw - tmpfs tmpfs rw\n"
                        "43 42 8:2 / /mnt/b rw - ext4 /dev/sda2 rw\n"),
            (Mounts{"/mnt/b"}));
}

// Each line is skipped, not fatal: one lacks the dash separator, one has a bad device number, one
// a relative mount point, one nothing after the dash, and one a device unknown to sysfs.
TEST_F(MountsTest, MalformedLinesAndMissingTablesGiveNothing) {
  EXPECT_EQ(FixedDrives("\n"
                        "garbage\n"
                        "40 22 8:17 / /mnt/a rw ext4 /dev/sdb1 rw\n"
                        "41 22 8:x / /mnt/b rw - ext4 /dev/sdb1 rw\n"
                        "42 22 8:17 / relative rw - ext4 /dev/sdb1 rw\n"
                        "43 22 8:17 / /mnt/c rw -\n"
                        "44 22 99:1 / /mnt/unknown rw - ext4 /dev/sdz1 rw\n"),
            Mounts{});
  EXPECT_EQ(platform::FixedDriveMounts(folder.path() / "missing", sysfs.root()), Mounts{});
}

TEST(MountPointTest, SystemFoldersAndTheirInsides) {
  for (const char* point : {"/", "/boot", "/boot/efi", "/usr", "/usr/local", "/var", "/home", "/opt", "/tmp",
                            "/run", "/run/user/1000", "/snap/core/1", "/efi"}) {
    EXPECT_TRUE(platform::IsSystemMountPoint(point)) << point;
  }
  // The check goes by whole path components, so /usrdata and /homes are not inside /usr or /home;
  // /run/media stays allowed although /run and /run/user are system folders.
  for (const char* point : {"/data", "/mnt/games", "/media/user/disk", "/run/media/user/disk", "/usrdata",
                            "/homes", "/variable"}) {
    EXPECT_FALSE(platform::IsSystemMountPoint(point)) << point;
  }
}

}  // namespace
