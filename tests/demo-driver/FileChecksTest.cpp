// The checks that tell a download or an extraction arrived intact must fail on every kind of damage.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

#include "FileChecks.h"

namespace demodriver {
namespace {

// Each test gets its own new folder from mkdtemp, and TearDown removes the whole folder.
class FileChecksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "demo-driver-files-XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place, so it needs a writable buffer and the folder's path
    // ends up in `pattern`.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Creates any missing parent folders and writes in binary mode, so the bytes on disk are exactly
  // `bytes`; returns the full path.
  std::filesystem::path Write(const std::filesystem::path& relative, const std::string& bytes) {
    const std::filesystem::path path = dir_ / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  std::filesystem::path dir_;
};

// Longer than one read chunk, so a difference past the first chunk counts too.
std::string Bytes() {
  std::string bytes(200000, '\0');
  // With i * 7 % 251 the pattern only repeats every 251 bytes, for example i = 36 gives 252 % 251
  // = 1, so a chunk-sized shift of the data would not compare equal.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 % 251);
  return bytes;
}

TEST_F(FileChecksTest, SameBytesOnlyForEqualRegularFiles) {
  const std::string bytes = Bytes();
  std::string lastChanged = bytes;
  lastChanged.back() ^= 1;
  std::string firstChanged = bytes;
  firstChanged.front() ^= 1;
  const auto original = Write("original", bytes);
  struct Case {
    std::filesystem::path other;
    bool same;
  } cases[] = {
      {Write("copy", bytes), true},
      {Write("last byte changed", lastChanged), false},
      {Write("first byte changed", firstChanged), false},
      {Write("shorter", bytes.substr(0, bytes.size() - 1)), false},
      {Write("longer", bytes + "x"), false},
      {Write("empty", ""), false},
      {dir_ / "missing", false},
      {dir_, false},
  };
  // Each pair is compared both ways, so SameBytes must be symmetric, including for a missing path
  // or a folder.
  for (const Case& c : cases) {
    EXPECT_EQ(SameBytes(original, c.other), c.same) << c.other;
    EXPECT_EQ(SameBytes(c.other, original), c.same) << c.other;
  }
  // Two empty regular files count as the same, so an empty file fails only when the other file is
  // not empty.
  EXPECT_TRUE(SameBytes(Write("empty too", ""), dir_ / "empty"));
}

TEST_F(FileChecksTest, HoldsTreeNeedsEveryExpectedFileAndFolderWithItsBytes) {
  const std::string bytes = Bytes();
  Write("expected/game/bin/run", bytes);
  // The non-ASCII file name checks that paths are walked and compared without changing their
  // characters.
  Write("expected/game/说明.txt", "text\n");
  std::filesystem::create_directories(dir_ / "expected/game/empty");
  // Builds a full copy of the expected tree under `name`; each damage case then changes one thing
  // in its own copy.
  const auto actual = [&](const std::string& name) {
    Write(name + "/game/bin/run", bytes);
    Write(name + "/game/说明.txt", "text\n");
    std::filesystem::create_directories(dir_ / name / "game/empty");
    return dir_ / name;
  };
  const auto whole = actual("whole");
  EXPECT_TRUE(HoldsTree(whole, dir_ / "expected"));
  // Files the expected tree lacks (the archive itself beside its folder) do not matter.
  Write("whole/game.zip", "zip");
  EXPECT_TRUE(HoldsTree(whole, dir_ / "expected"));

  const auto changed = actual("changed");
  Write("changed/game/说明.txt", "texT\n");
  EXPECT_FALSE(HoldsTree(changed, dir_ / "expected"));
  const auto missingFile = actual("missing-file");
  std::filesystem::remove(missingFile / "game/bin/run");
  EXPECT_FALSE(HoldsTree(missingFile, dir_ / "expected"));
  const auto missingFolder = actual("missing-folder");
  std::filesystem::remove(missingFolder / "game/empty");
  EXPECT_FALSE(HoldsTree(missingFolder, dir_ / "expected"));
  const auto fileForFolder = actual("file-for-folder");
  std::filesystem::remove(fileForFolder / "game/empty");
  // A file where a folder is expected fails, even though an entry with that name exists.
  Write("file-for-folder/game/empty", "");
  EXPECT_FALSE(HoldsTree(fileForFolder, dir_ / "expected"));

  // Nothing expected proves nothing.
  std::filesystem::create_directories(dir_ / "nothing");
  // An empty expected tree, or one that does not exist, gives false rather than a trivial true.
  EXPECT_FALSE(HoldsTree(whole, dir_ / "nothing"));
  EXPECT_FALSE(HoldsTree(whole, dir_ / "no-such-folder"));
}

}  // namespace
}  // namespace demodriver
