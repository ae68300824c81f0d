#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ArchiveMaker.h"
#include "ExtractionFixture.h"
#include "FolderTree.h"
#include "WizardPage.h"
#include "service/MainWindowLink.h"
#include "service/WorkerMessages.h"

namespace testarchive {
namespace {

std::string TextBytes(std::size_t size) {
  std::string text;
  while (text.size() < size) text += "第" + std::to_string(text.size()) + "行 the quick brown fox\n";
  text.resize(size);
  return text;
}

// The game's tree: Chinese names, an empty file, empty folders (one inside another), several modes.
std::vector<Entry> GameEntries() {
  return {
      Folder("游戏", 0755),
      Folder("游戏/数据", 0750),
      File("游戏/数据/存档.dat", NoiseBytes(300 * 1024, 7), 0640),
      File("游戏/启动.sh", "#!/bin/sh\necho 你好\n", 0755),
      File("游戏/空文件.txt", "", 0644),
      Folder("游戏/空文件夹", 0755),
      Folder("游戏/空文件夹/更深", 0700),
      File("说明.txt", TextBytes(200 * 1024), 0600),
  };
}

std::map<std::string, Node> ExpectedTree(const std::vector<Entry>& entries) {
  std::map<std::string, Node> tree;
  for (const Entry& entry : entries) {
    const char type = entry.kind == Entry::Kind::kFolder ? 'd' : 'f';
    tree[entry.name] = Node{type, static_cast<unsigned>(entry.mode), entry.data, entry.mtime};
  }
  return tree;
}

// The download folder's tree without the archive itself.
std::map<std::string, Node> Extracted(const std::filesystem::path& download, const std::string& archiveName) {
  std::map<std::string, Node> tree = ListTree(download);
  tree.erase(archiveName);
  return tree;
}

class ExtractionFormatTest : public ExtractionTest, public ::testing::WithParamInterface<Format> {};

TEST_P(ExtractionFormatTest, TheTreeLandsExactlyWithProgressUpTo100) {
  const std::filesystem::path archive = download_ / "game.archive";
  ASSERT_TRUE(WriteArchive(archive, GetParam(), GameEntries()));
  const std::string archiveBytes = ReadBytes(archive);

  const ExtractionOutcome outcome = Extract(archive);

  ASSERT_FALSE(outcome.messages.empty());
  EXPECT_EQ(outcome.messages.back(), MSG_EXTRACT_DONE);
  EXPECT_EQ(std::count(outcome.messages.begin(), outcome.messages.end(), MSG_EXTRACT_PROGRESS),
            static_cast<std::ptrdiff_t>(outcome.messages.size() - 1));
  ASSERT_FALSE(outcome.percents.empty());
  // Each percentage once, rising.
  EXPECT_EQ(std::adjacent_find(outcome.percents.begin(), outcome.percents.end(), std::greater_equal<int>()),
            outcome.percents.end());
  EXPECT_GE(outcome.percents.front(), 1);
  EXPECT_EQ(outcome.percents.back(), 100);
  EXPECT_EQ(Extracted(download_, "game.archive"), ExpectedTree(GameEntries()));
  EXPECT_EQ(ReadBytes(archive), archiveBytes) << "the archive must stay as it was";
}

INSTANTIATE_TEST_SUITE_P(Formats, ExtractionFormatTest, ::testing::Values(Format::kZip, Format::kSevenZip),
                         [](const auto& info) {
                           return std::string(info.param == Format::kZip ? "zip" : "sevenzip");
                         });

// Only the formats an archive's name may promise are read: the same tree as a tar.gz or a tar fails
// whatever the file is called, and nothing is written.
TEST_F(ExtractionTest, OtherFormatsAreRefusedWhateverTheName) {
  for (const Format format : {Format::kTarGz, Format::kTar}) {
    const std::filesystem::path archive = download_ / "game.zip";
    ASSERT_TRUE(WriteArchive(archive, format, GameEntries()));
    EXPECT_EQ(Extract(archive).messages, std::vector<unsigned>{MSG_EXTRACT_FAILED});
    EXPECT_EQ(ListTree(download_).size(), 1u);
  }
}

// Zip names without the UTF-8 flag: Chinese Windows writes them in code page 936, Linux and macOS tools in
// UTF-8; both land under their Chinese names.
TEST_F(ExtractionTest, ZipNamesWithoutTheUtf8FlagLandUnderTheirChineseNames) {
  const std::filesystem::path gbk = download_ / "gbk.zip";
  ASSERT_TRUE(WriteArchive(gbk, Format::kZip, {Folder("游戏"), File("游戏/中文名.txt", "内容")},
                           "zip:hdrcharset=CP936"));
  ASSERT_EQ(ReadBytes(gbk).find("中文名"), std::string::npos) << "the name should be stored in CP936";

  // An ASCII name of the same length is written without the flag, then its bytes become UTF-8 ones.
  const std::filesystem::path utf8 = download_ / "utf8.zip";
  ASSERT_TRUE(WriteArchive(utf8, Format::kZip, {File("XXXXXXXXX.txt", "unflagged")}));
  std::string bytes = ReadBytes(utf8);
  const std::string chinese = "无标志.txt";
  ASSERT_EQ(chinese.size(), std::string("XXXXXXXXX.txt").size());
  for (std::size_t at = bytes.find("XXXXXXXXX.txt"); at != std::string::npos;
       at = bytes.find("XXXXXXXXX.txt")) {
    bytes.replace(at, chinese.size(), chinese);
  }
  ASSERT_TRUE(WriteBytes(utf8, bytes));

  EXPECT_EQ(Extract(gbk).messages.back(), MSG_EXTRACT_DONE);
  EXPECT_EQ(ReadBytes(download_ / "游戏" / "中文名.txt"), "内容");
  EXPECT_EQ(Extract(utf8).messages.back(), MSG_EXTRACT_DONE);
  EXPECT_EQ(ReadBytes(download_ / "无标志.txt"), "unflagged");
}

TEST_F(ExtractionTest, ASecondExtractionOverwrites) {
  const std::filesystem::path first = download_ / "first.zip";
  const std::filesystem::path second = download_ / "second.zip";
  ASSERT_TRUE(WriteArchive(first, Format::kZip, {Folder("g"), File("g/a.txt", "first version", 0644)}));
  ASSERT_TRUE(WriteArchive(second, Format::kZip, {Folder("g"), File("g/a.txt", "second", 0600)}));
  ASSERT_TRUE(WriteBytes(download_ / "g-kept.txt", "not in any archive"));

  EXPECT_EQ(Extract(first).messages.back(), MSG_EXTRACT_DONE);
  EXPECT_EQ(ReadBytes(download_ / "g/a.txt"), "first version");
  EXPECT_EQ(Extract(second).messages.back(), MSG_EXTRACT_DONE);
  const std::map<std::string, Node> tree = ListTree(download_);
  EXPECT_EQ(tree.at("g/a.txt"), (Node{'f', 0600, "second", kEntryTime}));
  EXPECT_EQ(tree.at("g-kept.txt").content, "not in any archive");
  EXPECT_TRUE(tree.contains("first.zip"));
  EXPECT_TRUE(tree.contains("second.zip"));
}

// Leaving the install page, or the window going, stops the extraction at its next data block: no further
// message, and what was written stays.
class ExtractionStopTest : public ExtractionTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ExtractionStopTest, StopsAtTheNextBlockWithoutAWord) {
  const bool windowGoes = GetParam();
  const std::filesystem::path archive = download_ / "big.zip";
  const std::string a = NoiseBytes(4 << 20, 1);
  // The extraction runs on in its own process until the stop reaches it: b.bin is long enough that it
  // never gets to c.bin, a link, which keeps the archive's order on any number of threads (it waits for
  // b.bin to be whole).
  ASSERT_TRUE(
      WriteArchive(archive, Format::kZip,
                   {File("a.bin", a), File("b.bin", NoiseBytes(32 << 20, 2)), Symlink("c.bin", "a.bin")}));

  const ExtractionOutcome outcome = Extract(archive, [&](int) {
    if (windowGoes) {
      service::PublishMainWindow(nullptr);
    } else {
      g_currentPage = PAGE_DOWNLOAD;
    }
  });

  EXPECT_EQ(outcome.messages, std::vector<unsigned>{MSG_EXTRACT_PROGRESS});
  // The blocks written before the stop stay, and nothing more: the file is as long as they are.
  const std::string written = ReadBytes(download_ / "a.bin");
  ASSERT_GT(written.size(), 0u);
  EXPECT_TRUE(written == a.substr(0, written.size())) << written.size() << " bytes differ from the entry's";
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(download_ / "c.bin")));
  EXPECT_TRUE(std::filesystem::exists(archive));
}

INSTANTIATE_TEST_SUITE_P(PageOrWindow, ExtractionStopTest, ::testing::Bool(), [](const auto& info) {
  return std::string(info.param ? "WindowGoes" : "PageLeft");
});

TEST_F(ExtractionTest, OnAnotherPageNothingIsReportedAndAMissingArchiveFails) {
  const std::filesystem::path archive = download_ / "small.zip";
  ASSERT_TRUE(WriteArchive(archive, Format::kZip, {File("x.txt", std::string(1000, 'x'))}));
  g_currentPage = PAGE_DOWNLOAD;
  EXPECT_TRUE(Extract(archive).messages.empty());
  g_currentPage = PAGE_INSTALL;
  EXPECT_EQ(Extract(download_ / "missing.zip").messages, std::vector<unsigned>{MSG_EXTRACT_FAILED});
}

}  // namespace
}  // namespace testarchive
