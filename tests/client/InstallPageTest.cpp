// The install page in the window: a downloaded archive extracted into the download folder with the game
// folder opened, a downloaded installer started, the file shown in the file manager, and a file that has
// gone meanwhile doing nothing.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "DownloadFixture.h"
#include "install/ArchiveMaker.h"
#include "service/MainWindowLink.h"
#include "ui/WindowCore.h"
#include "ui/controls/ProgressUI.h"

namespace wizardtest {
namespace {

using testarchive::File;
using testarchive::Folder;

// The text TextUnArchiveProgress shows, and the window speaks, when an extraction succeeds. Tests
// wait for it as the end of extraction.
const char kExtracted[] = "解压完成，打开下载文件夹开始游戏";

using InstallPageTest = DownloadPageTest;

// An archive's bytes, made with libarchive's writer.
std::string ArchiveBytes(testarchive::Format format, const std::vector<testarchive::Entry>& entries) {
  support::TempFolder folder;
  // WriteArchive writes to a path, so the archive goes through a file. The bytes read back are
  // what the loopback server serves.
  const std::filesystem::path file = folder.path() / "archive";
  EXPECT_TRUE(testarchive::WriteArchive(file, format, entries));
  return testarchive::ReadBytes(file);
}

// The shown labels of a page without a name: a screen reader would say "label" alone.
std::vector<std::string> UnnamedLabels(const ui::AccessibleNode& tree) {
  std::vector<std::string> out;
  for (const ui::AccessibleNode& node : tree.children) {
    // Only direct children of the tree are looked at. Each showing label with an empty name is
    // reported by its x,y position, so a failure says where the label is.
    if (node.role == ui::AccessibleRole::kLabel && node.states.showing && node.name.empty())
      out.push_back(std::to_string(node.bounds.x) + "," + std::to_string(node.bounds.y));
  }
  return out;
}

// A label with no text yet (the free-space message, the progress texts) is named by what it is for.
TEST_F(InstallPageTest, EveryLabelOfTheDownloadAndInstallPagesHasAName) {
  const std::string archive = ArchiveBytes(testarchive::Format::kZip, {File("Vellicor/a.bin", "a")});
  ASSERT_NO_FATAL_FAILURE(ReachDownloadPage("Vellicor.zip", archive.size()));
  // This check runs on the download page before any progress text is set, and again on the install
  // page after the download.
  EXPECT_EQ(UnnamedLabels(window_->GetCore()->OnAccessibleTree()), std::vector<std::string>{});
  server_.Answer("/files/Vellicor.zip", support::Reply::File(archive));
  Click("ButtonDownload");
  ASSERT_TRUE(PumpUntil([] { return g_currentPage == PAGE_INSTALL; })) << Text("TextDownloadProgress");
  LetWorkersFinish();
  EXPECT_EQ(UnnamedLabels(window_->GetCore()->OnAccessibleTree()), std::vector<std::string>{});
}

TEST_F(InstallPageTest, ArchiveIsExtractedIntoTheDownloadFolderAndItsGameFolderOpens) {
  // A folder entry and two files, one of them with a non-ASCII name, so the check covers names
  // surviving extraction.
  const std::string archive = ArchiveBytes(
      testarchive::Format::kZip, {Folder("Vellicor/"), File("Vellicor/game.bin", std::string(300000, 'g')),
                                  File("Vellicor/说明.txt", "读我")});
  ASSERT_NO_FATAL_FAILURE(ReachInstallPage("Vellicor.zip", archive));
  EXPECT_TRUE(Shown("ButtonUnArchive"));
  EXPECT_FALSE(Shown("ButtonInstall"));

  Click("ButtonUnArchive");
  EXPECT_FALSE(Enabled("ButtonUnArchive"));
  EXPECT_FALSE(Enabled("ButtonFolder"));
  ASSERT_TRUE(PumpUntil([&] { return Text("TextUnArchiveProgress") == kExtracted; }));
  EXPECT_TRUE(Enabled("ButtonUnArchive") && Enabled("ButtonFolder"));
  EXPECT_EQ(Control<ui::CProgressUI>("UnArchiveProgress")->GetValue(), 100);
  EXPECT_EQ(testarchive::ReadBytes(DownloadFolder() / "Vellicor" / "说明.txt"), "读我");
  EXPECT_EQ(std::filesystem::file_size(DownloadFolder() / "Vellicor" / "game.bin"), 300000u);
  // Only the game folder Vellicor inside the download folder is opened, and only once.
  EXPECT_EQ(openedLinks_,
            std::vector<std::string>{"open-folder " + (DownloadFolder() / "Vellicor").string()});
  // The archive stays where it was downloaded.
  EXPECT_TRUE(std::filesystem::is_regular_file(DownloadFolder() / "Vellicor.zip"));
}

TEST_F(InstallPageTest, TheGameFolderIsFoundByItsTwinInAnotherCaseAndNotAmongTwo) {
  // Each case lists archive entries and the game folders expected to open. From the download
  // vellicor.zip, Vellicor is found despite the case difference; with both Vellicor and VELLICOR
  // present, nothing opens.
  const struct {
    std::vector<testarchive::Entry> entries;
    std::vector<std::string> opened;
  } cases[] = {
      {{Folder("Vellicor/"), File("Vellicor/a.txt", "a")}, {"Vellicor"}},
      {{Folder("Vellicor/"), Folder("VELLICOR/"), File("VELLICOR/a.txt", "a")}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entries.size());
    // Cleared on each pass, so the second case starts with no download folder and no opened links.
    std::filesystem::remove_all(DownloadFolder());
    openedLinks_.clear();
    ASSERT_NO_FATAL_FAILURE(
        ReachInstallPage("vellicor.zip", ArchiveBytes(testarchive::Format::kZip, c.entries)));
    Click("ButtonUnArchive");
    ASSERT_TRUE(PumpUntil([&] { return Text("TextUnArchiveProgress") == kExtracted; }));
    std::vector<std::string> expected;
    for (const std::string& name : c.opened)
      expected.push_back("open-folder " + (DownloadFolder() / name).string());
    EXPECT_EQ(openedLinks_, expected);
  }
}

TEST_F(InstallPageTest, ALateOfferWithANameThatIsNoPlainNameStartsAndShowsNothing) {
  ASSERT_NO_FATAL_FAILURE(ReachInstallPage("VellicorSetup.sh", "#!/bin/sh\n"));
  // A program elsewhere on the disk that the late offer names by its absolute path.
  support::TempFolder elsewhere;
  const std::filesystem::path program = elsewhere.path() / "program.sh";
  std::ofstream(program) << "#!/bin/sh\n";
  // An absolute path, a parent-relative path and a dot file are each sent in turn. For none of
  // them does the install or folder button open anything.
  for (const std::string& name : {program.string(), std::string("../program.sh"), std::string(".profile")}) {
    SCOPED_TRACE(name);
    // Sends a late version message over the window's channel, carrying a URL, the name under test
    // and a size of 10.
    service::SendThrough<MSG_VERSION_FREE>(*window_->GetChannel(), {"https://example.com/x", name, 10});
    Click("ButtonInstall");
    Click("ButtonFolder");
    EXPECT_TRUE(openedLinks_.empty());
  }
}

TEST_F(InstallPageTest, LooseFilesAreExtractedAndNothingOpens) {
  const std::string archive =
      ArchiveBytes(testarchive::Format::kSevenZip, {File("game.bin", "data"), File("readme.txt", "text")});
  // The archive's entries sit at its top level, with no folder around them.
  ASSERT_NO_FATAL_FAILURE(ReachInstallPage("game.7z.exe", archive));
  // ".7z" anywhere in the name makes it an archive; its game folder would be "game.7z".
  EXPECT_TRUE(Shown("ButtonUnArchive"));
  Click("ButtonUnArchive");
  ASSERT_TRUE(PumpUntil([&] { return Text("TextUnArchiveProgress") == kExtracted; }));
  EXPECT_EQ(testarchive::ReadBytes(DownloadFolder() / "game.bin"), "data");
  // The loose files land straight in the download folder, and no folder named after the archive
  // exists to be opened.
  EXPECT_TRUE(openedLinks_.empty());
}

TEST_F(InstallPageTest, DamagedArchiveFailsAndTheButtonsComeBack) {
  std::string archive =
      ArchiveBytes(testarchive::Format::kZip, {File("Vellicor/a.bin", std::string(100000, 'a'))});
  // Halving the zip drops its central directory at the end and half the data, so extraction has to
  // fail.
  archive.resize(archive.size() / 2);
  ASSERT_NO_FATAL_FAILURE(ReachInstallPage("Vellicor.zip", archive));
  Click("ButtonUnArchive");
  ASSERT_TRUE(PumpUntil([&] { return Text("TextUnArchiveProgress") == kExtractionFailed; }));
  EXPECT_TRUE(Enabled("ButtonUnArchive") && Enabled("ButtonFolder"));
  // After a failure, focus moves to the folder button.
  EXPECT_EQ(window_->GetCore()->FocusedControl(), Control("ButtonFolder")) << "the folder to extract by hand";
  EXPECT_TRUE(openedLinks_.empty());
}

// The end of the download and the extraction's outcome are spoken, not only drawn: the download page goes
// with its bar at once, and a label's new text is not read while it has no focus. The second extraction
// finds the archive damaged since.
TEST_F(InstallPageTest, TheEndOfTheDownloadAndTheExtractionsOutcomeAreSpoken) {
  const std::string archive =
      ArchiveBytes(testarchive::Format::kZip, {File("Vellicor/a.bin", std::string(100000, 'a'))});
  ASSERT_NO_FATAL_FAILURE(ReachInstallPage("Vellicor.zip", archive));
  // A reference into the native window's list of announcements. It grows as later announcements
  // are made, and before is measured against it.
  const std::vector<std::string>& spoken = host_->NativeOf(*window_)->Announcements();
  ASSERT_FALSE(spoken.empty());
  EXPECT_EQ(spoken.back(), "下载完成。解压游戏前请退出杀毒软件，避免游戏被误拦截删除导致解压失败");
  const struct {
    const char* what;
    std::string bytes;
    const char* outcome;
  } cases[] = {{"whole", archive, kExtracted},
               {"damaged", archive.substr(0, archive.size() / 2), kExtractionFailed}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Rewrites the downloaded archive in place before each extraction; the damaged case keeps only
    // the first half of the bytes.
    std::ofstream(DownloadFolder() / "Vellicor.zip", std::ios::binary | std::ios::trunc) << c.bytes;
    // Announcements made before the click are skipped, so exactly this extraction's outcome is
    // compared.
    const std::size_t before = spoken.size();
    Click("ButtonUnArchive");
    ASSERT_TRUE(PumpUntil([&] { return Text("TextUnArchiveProgress") == c.outcome; }));
    EXPECT_EQ(std::vector<std::string>(spoken.begin() + static_cast<std::ptrdiff_t>(before), spoken.end()),
              std::vector<std::string>{c.outcome});
  }
}

TEST_F(InstallPageTest, InstallerIsStartedInTheDownloadFolderEachTimeWhileItIsThere) {
  ASSERT_NO_FATAL_FAILURE(ReachInstallPage("VellicorSetup.sh", "#!/bin/sh\ntouch installed\n"));
  EXPECT_TRUE(Shown("ButtonInstall"));
  EXPECT_FALSE(Shown("ButtonUnArchive"));
  EXPECT_EQ(window_->GetCore()->FocusedControl(), Control("ButtonInstall")) << "the page's next action";
  const std::string file = (DownloadFolder() / "VellicorSetup.sh").string();
  // The launch link records the installer's path and the download folder it is started in.
  const std::string launch = "launch-installer " + file + " in " + DownloadFolder().string();
  Click("ButtonInstall");
  // Two clicks give two launches: a repeated start is not held back.
  Click("ButtonInstall");
  EXPECT_EQ(openedLinks_, (std::vector<std::string>{launch, launch}));

  std::filesystem::remove(file);
  // With the file removed, the click launches nothing and the count stays at two.
  Click("ButtonInstall");
  EXPECT_EQ(openedLinks_.size(), 2u);
}

TEST_F(InstallPageTest, FolderButtonShowsTheFileWhileItIsThere) {
  ASSERT_NO_FATAL_FAILURE(ReachInstallPage("VellicorSetup.sh", "#!/bin/sh\n"));
  const std::string file = (DownloadFolder() / "VellicorSetup.sh").string();
  Click("ButtonFolder");
  // show-item names the downloaded file itself, not its folder.
  EXPECT_EQ(openedLinks_, std::vector<std::string>{"show-item " + file});

  std::filesystem::remove(file);
  Click("ButtonFolder");
  EXPECT_EQ(openedLinks_.size(), 1u);
}

TEST_F(InstallPageTest, AnArchiveThatIsGoneStartsNothing) {
  const std::string archive = ArchiveBytes(testarchive::Format::kZip, {File("a.txt", "a")});
  ASSERT_NO_FATAL_FAILURE(ReachInstallPage("Vellicor.zip", archive));
  // With the archive removed after the download, the extract click does nothing. The button stays
  // enabled, the progress text stays empty, and no file appears.
  std::filesystem::remove(DownloadFolder() / "Vellicor.zip");
  Click("ButtonUnArchive");
  EXPECT_TRUE(Enabled("ButtonUnArchive"));
  EXPECT_EQ(Text("TextUnArchiveProgress"), "");
  EXPECT_FALSE(std::filesystem::exists(DownloadFolder() / "a.txt"));
}

}  // namespace
}  // namespace wizardtest
