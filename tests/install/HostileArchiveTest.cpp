/*
 * Builds one small archive per way of writing, linking or reading out of the download folder, plus
 * an encrypted entry, an entry named like the archive and a path deeper than PATH_MAX, and checks
 * that extraction ends in MSG_EXTRACT_FAILED. Each case runs once through Extract in this process
 * and again as the plain user in a child with one and then four threads. After each run, nothing
 * under the test folder outside the download folder may change, the archive bytes must stay, no
 * link may lead out, and no file may share outside.txt's inode or hold "pwned". Two further tests
 * keep links that lead down and follow a damaged header halfway through.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ArchiveMaker.h"
#include "ExtractionFixture.h"
#include "FolderTree.h"
#include "install/ExtractionBounds.h"
#include "service/WorkerMessages.h"

namespace testarchive {
namespace {

// The symbolic links under `folder` whose targets, resolved from where they lie, are not in it.
std::vector<std::string> LinksLeadingOut(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  // The folder is resolved first so that the prefix comparison below is made between real paths on
  // both sides.
  const fs::path real = fs::canonical(folder);
  std::vector<std::string> out;
  // Links to folders are not walked into, so a link to the test folder is reported rather than
  // listed through.
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(real)) {
    if (!entry.is_symlink()) continue;
    std::error_code error;
    // weakly_canonical also normalises a target that does not exist yet.
    const fs::path resolved =
        fs::weakly_canonical(entry.path().parent_path() / fs::read_symlink(entry), error);
    // If the resolved path does not start with every component of real, it lies outside: for real
    // /t/dl, /t/outside.txt stops matching at "dl", while /t/dl/game/readme.txt matches all of it.
    const auto [end, at] = std::mismatch(real.begin(), real.end(), resolved.begin(), resolved.end());
    // A link whose target could not be resolved is left unreported.
    if (!error && end != real.end()) out.push_back(entry.path().string());
  }
  return out;
}

ino_t Inode(const std::filesystem::path& path) {
  struct stat info {};
  // 0 when lstat fails.
  return lstat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// One small archive per way of reaching out of the destination. `root` is the test's folder, which holds
// the download folder and a file "outside.txt" beside it.
struct HostileCase {
  const char* name;
  Format format;
  // Takes the test folder's path so that a case can aim at absolute places in it.
  std::function<std::vector<Entry>(const std::string& root)> entries;
  std::string options;
  // Non-empty only for the encrypted case, together with its options.
  std::string passphrase;
};

const HostileCase kHostileCases[] = {
    {"ParentFolder", Format::kZip,
     [](const std::string&) {
       return std::vector<Entry>{File("ok.txt", "ok"), File("../evil.txt", "pwned")};
     },
     "", ""},
    {"AbsolutePath", Format::kZip,
     [](const std::string& root) {
       return std::vector<Entry>{File("ok.txt", "ok"), File(root + "/abs-evil.txt", "pwned")};
     },
     "", ""},
    {"SymlinkLeadingOutThenAFileThroughIt", Format::kZip,
     [](const std::string& root) {
       return std::vector<Entry>{Symlink("out", root), File("out/evil.txt", "pwned")};
     },
     "", ""},
    {"RelativeSymlinkLeadingOutThenAFileThroughIt", Format::kZip,
     [](const std::string&) {
       // Read from the download folder, ".." is the test folder itself.
       return std::vector<Entry>{Symlink("up", ".."), File("up/evil.txt", "pwned")};
     },
     "", ""},
    {"FolderReplacedBySymlinkThenAFileThroughIt", Format::kZip,
     [](const std::string& root) {
       // The folder is made first, so the link replaces a folder that already exists before the
       // file is written through d.
       return std::vector<Entry>{Folder("d"), Symlink("d", root), File("d/evil.txt", "pwned")};
     },
     "", ""},
    {"HardLinkToAFileOutside", Format::kTar,
     [](const std::string& root) { return std::vector<Entry>{Hardlink("h", root + "/outside.txt")}; }, "",
     ""},
    {"HardLinkUpToAFileOutside", Format::kTar,
     [](const std::string&) { return std::vector<Entry>{Hardlink("h", "../outside.txt")}; }, "", ""},
    {"SymlinkLeadingOut", Format::kZip,
     [](const std::string& root) {
       return std::vector<Entry>{File("ok.txt", "ok"), Symlink("out", root)};
     },
     "", ""},
    {"SymlinkLeadingUp", Format::kZip,
     [](const std::string&) { return std::vector<Entry>{Symlink("up", "..")}; }, "", ""},
    {"SymlinkInAFolderClimbingOut", Format::kZip,
     [](const std::string&) {
       // Resolved from d, "../../" climbs past the download folder to the test folder's
       // outside.txt.
       return std::vector<Entry>{Folder("d"), Symlink("d/deep", "../../outside.txt")};
     },
     "", ""},
    {"SymlinkClimbingWithinThenHardLinkedHigher", Format::kTar,
     [](const std::string&) {
       // From a/b the target is download/ok.txt, but the same target read from h at the top leads
       // two levels above the download folder.
       return std::vector<Entry>{Folder("a"), Folder("a/b"), Symlink("a/b/s", "../../ok.txt"),
                                 Hardlink("h", "a/b/s")};
     },
     "", ""},
    {"HardLinkThroughASymlinkLeadingOut", Format::kTar,
     [](const std::string& root) {
       // The hard link's target passes through s, which points at the test folder.
       return std::vector<Entry>{Symlink("s", root), Hardlink("h", "s/outside.txt")};
     },
     "", ""},
    {"EncryptedEntry", Format::kZip,
     [](const std::string&) { return std::vector<Entry>{File("secret.txt", std::string(5000, 's'))}; },
     "zip:encryption=zipcrypt", "passphrase"},
    {"EntryNamedLikeTheArchive", Format::kZip,
     [](const std::string&) { return std::vector<Entry>{File("hostile.archive", "replaced")}; }, "", ""},
    {"PathTooDeepForTheWriter", Format::kZip,
     [](const std::string&) {
       // Each round adds 201 bytes, so the name reaches at least PATH_MAX before "deep.txt" is
       // added to it.
       std::string name;
       while (name.size() < PATH_MAX) name += std::string(200, 'd') + "/";
       return std::vector<Entry>{File(name + "deep.txt", "deep")};
     },
     "", ""},
};

class HostileArchiveTest : public ExtractionTest, public ::testing::WithParamInterface<HostileCase> {
 protected:
  // Writes the case's archive into the download folder and a file beside it that the archive aims at.
  void SetUp() override {
    // The base SetUp runs first, since it makes download_ and the test folder.
    ExtractionTest::SetUp();
    const HostileCase& hostile = GetParam();
    archive_ = download_ / "hostile.archive";
    // outside.txt is written before the snapshot, so it is part of outsideBefore_ and its inode
    // can be checked later.
    ASSERT_TRUE(WriteBytes(root() / "outside.txt", "untouched"));
    ASSERT_TRUE(WriteArchive(archive_, hostile.format, hostile.entries(root().string()), hostile.options,
                             hostile.passphrase));
    // Both snapshots are taken after the archive is written, so the later comparisons see only
    // what the extraction changed.
    archiveBytes_ = ReadBytes(archive_);
    outsideBefore_ = Outside();
  }

  void ExpectNothingChangedOutside() const {
    EXPECT_EQ(Outside(), outsideBefore_);
    EXPECT_EQ(ReadBytes(archive_), archiveBytes_);
    EXPECT_EQ(LinksLeadingOut(download_), std::vector<std::string>{});
    const ino_t outside = Inode(root() / "outside.txt");
    for (const auto& [path, node] : ListTree(download_)) {
      // The same inode means a hard link to the file outside, whatever its name.
      EXPECT_NE(Inode(download_ / path), outside) << path << " is a hard link to the file outside";
      // "pwned" is the content of every escaping entry; it must appear in no file left in the
      // download folder.
      EXPECT_NE(node.content, "pwned") << path;
    }
  }

  std::filesystem::path archive_;
  std::string archiveBytes_;
  std::map<std::string, Node> outsideBefore_;
};

TEST_P(HostileArchiveTest, IsRefusedAndNothingIsWrittenOutside) {
  const ExtractionOutcome outcome = Extract(archive_);

  ASSERT_FALSE(outcome.messages.empty());
  EXPECT_EQ(outcome.messages.back(), MSG_EXTRACT_FAILED);
  ExpectNothingChangedOutside();
}

// A zip's entries are shared among threads: the refusals hold whichever thread meets the entry.
TEST_P(HostileArchiveTest, IsRefusedOnOneThreadAsOnSeveral) {
  // The second round starts from whatever the first left in the download folder.
  for (const unsigned threads : {1u, 4u}) {
    SCOPED_TRACE(threads);
    install::ExtractionBounds bounds;
    bounds.threads = threads;
    // false is the only result accepted: true, or nothing when the child did not end by itself,
    // fails here.
    EXPECT_EQ(ExtractAsPlainUser(archive_, download_, bounds), false);
    ExpectNothingChangedOutside();
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileArchiveTest, ::testing::ValuesIn(kHostileCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Links that lead down from where they lie are extracted as they are.
TEST_F(ExtractionTest, SymlinksLeadingDownAreKept) {
  const std::filesystem::path archive = download_ / "links.zip";
  ASSERT_TRUE(WriteArchive(archive, Format::kZip,
                           {Folder("game"), File("game/readme.txt", "hello"),
                            Symlink("game/link", "readme.txt"), Symlink("top", "game/./readme.txt")}));

  const ExtractionOutcome outcome = Extract(archive);

  ASSERT_FALSE(outcome.messages.empty());
  EXPECT_EQ(outcome.messages.back(), MSG_EXTRACT_DONE);
  // The relative target is kept as written, not rewritten.
  EXPECT_EQ(std::filesystem::read_symlink(download_ / "game/link"), "readme.txt");
  // Reading through "top" shows that a "." inside a target still leads to the file.
  EXPECT_EQ(ReadBytes(download_ / "top"), "hello");
}

// The measuring pass stops at the damaged header, so progress runs against 1 GiB: 24 MiB extracted before
// the damage come to 2 % at most. The extraction then fails at that header; what was written stays.
TEST_F(ExtractionTest, ADamagedEntryInTheMiddleFailsAfterProgressAgainstOneGibibyte) {
  const std::filesystem::path archive = download_ / "damaged.zip";
  const std::string big(24 << 20, '\0');
  ASSERT_TRUE(WriteArchive(archive, Format::kZip, {File("big.bin", big), File("after.txt", "after")}));
  std::string bytes = ReadBytes(archive);
  // The search starts at 4 to skip the first entry's header at offset 0 and find the header of
  // after.txt.
  const std::string localHeader("PK\x03\x04", 4);
  const std::size_t second = bytes.find(localHeader, 4);
  ASSERT_NE(second, std::string::npos);
  // Replacing the fourth signature byte (0x04) leaves that header unrecognisable.
  bytes[second + 3] = 0x7f;
  ASSERT_TRUE(WriteBytes(archive, bytes));

  const ExtractionOutcome outcome = Extract(archive);

  ASSERT_FALSE(outcome.messages.empty());
  EXPECT_EQ(outcome.messages.back(), MSG_EXTRACT_FAILED);
  // 24 MiB against 1024 MiB is about 2.3 %, so 1 and 2 are the only percentages reported.
  EXPECT_EQ(outcome.percents, (std::vector<int>{1, 2}));
  // big.bin lies before the damage, so it is written whole.
  EXPECT_EQ(ReadBytes(download_ / "big.bin").size(), big.size());
  EXPECT_FALSE(std::filesystem::exists(download_ / "after.txt"));
}

}  // namespace
}  // namespace testarchive
