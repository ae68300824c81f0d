/*
 * Table-driven checks of install::IsArchiveName and install::GameFolderName, then
 * install::FindGameFolder against real folders made under a temporary destination. For
 * FindGameFolder, an exact name is preferred, a single twin differing only in ASCII case is
 * accepted, and two twins, files, deeper folders, full-width letters or a missing destination give
 * nothing.
 */
#include "install/ArchiveName.h"
#include "install/GameFolder.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;

// A dot is needed before the extension ("game7z" and a bare "zip" fail), text may follow it
// ("game.7z.exe"), tar.gz is not one of the extensions, and full-width letters do not match.
TEST(ArchiveNameTest, AnArchiveExtensionAnywhereInTheNameInAnyCaseMakesAnArchive) {
  const struct {
    const char* name;
    bool archive;
  } cases[] = {{"Vellicor.zip", true}, {"Game.ZIP", true},   {"game.7z.exe", true},
               {"a.rar", true},        {"A.RaR", true},      {"game.part1.rar", true},
               {"游戏.7Z", true},      {"setup.exe", false}, {"VellicorSetup.sh", false},
               {"zip", false},         {"game.zi", false},   {"game.tar.gz", false},
               {"game7z", false},      {"", false},          {"game.ｚｉｐ", false}};
  for (const auto& c : cases) EXPECT_EQ(install::IsArchiveName(c.name), c.archive) << c.name;
}

// Only the last dot's part goes: "game." loses just its dot, while a name with no dot, or with
// nothing before its dot, has no folder.
TEST(GameFolderNameTest, TheNameWithoutItsLastExtension) {
  const struct {
    const char* file;
    std::optional<std::string> folder;
  } cases[] = {{"Vellicor.zip", "Vellicor"},
               {"game.7z.exe", "game.7z"},
               {"游戏 中文.rar", "游戏 中文"},
               {"game.", "game"},
               {"noextension", std::nullopt},
               {".zip", std::nullopt},
               {"", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(install::GameFolderName(c.file), c.folder) << c.file;
}

class FindGameFolderTest : public ::testing::Test {
 protected:
  // create_directories also makes parents, so "sub/Vellicor" makes "sub" too; each file gets the
  // single byte "x".
  void Make(const std::vector<std::string>& folders, const std::vector<std::string>& files = {}) {
    for (const std::string& folder : folders) fs::create_directories(destination / folder);
    for (const std::string& file : files) std::ofstream(destination / file) << "x";
  }
  std::optional<fs::path> Find(const std::string& name) { return install::FindGameFolder(destination, name); }

  support::TempFolder temp;
  // The destination exists only once Make has made something in it.
  fs::path destination = temp.path() / "GameDownload";
};

TEST_F(FindGameFolderTest, TheExactNameWinsOverItsTwins) {
  Make({"Vellicor", "VELLICOR", "vellicor"});
  EXPECT_EQ(Find("Vellicor"), destination / "Vellicor");
}

TEST_F(FindGameFolderTest, TheOneTwinThatDiffersOnlyInAsciiCaseIsTheGameFolder) {
  // "vellicor.zip" is a file and "Other" differs in more than case, so "Vellicor" is the one twin
  // for both spellings.
  Make({"Vellicor", "Other"}, {"vellicor.zip"});
  EXPECT_EQ(Find("vellicor"), destination / "Vellicor");
  EXPECT_EQ(Find("VELLICOR"), destination / "Vellicor");
}

TEST_F(FindGameFolderTest, TwoTwinsOpenNone) {
  // Neither folder matches "vellicor" exactly and two differ only in case, so none is chosen.
  Make({"Vellicor", "VELLICOR"});
  EXPECT_EQ(Find("vellicor"), std::nullopt);
}

TEST_F(FindGameFolderTest, OnlyFoldersDirectlyInTheDestinationCount) {
  // A file named like the game, a folder deeper down, and a name that differs beyond ASCII case.
  Make({"sub/Vellicor", "ＶＥＬＬＩＣＯＲ", "游戏"}, {"VELLICOR"});
  EXPECT_EQ(Find("vellicor"), std::nullopt);
  EXPECT_EQ(Find("ｖｅｌｌｉｃｏｒ"), std::nullopt);
  // A non-ASCII name is still found when it matches exactly.
  EXPECT_EQ(Find("游戏"), destination / "游戏");
  EXPECT_EQ(install::FindGameFolder(temp.path() / "missing", "vellicor"), std::nullopt);
}

}  // namespace
