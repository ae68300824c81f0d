// Entry names as the tools of Chinese Windows write them, extracted in the C locale: each archive lands as
// exactly the tree of Chinese names that Windows would show.
#include <gtest/gtest.h>
#include <iconv.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ArchiveMaker.h"
#include "ExtractionFixture.h"
#include "FolderTree.h"
#include "RawArchives.h"

namespace testarchive {
namespace {

namespace fs = std::filesystem;

// UTF-8 text in code page 936 (GBK).
std::string Gbk(const std::string& utf8) {
  const iconv_t converter = iconv_open("CP936", "UTF-8");
  std::string out(utf8.size() * 2 + 4, '\0');
  char* in = const_cast<char*>(utf8.data());
  std::size_t inLeft = utf8.size();
  char* at = out.data();
  std::size_t outLeft = out.size();
  const std::size_t converted = iconv(converter, &in, &inLeft, &at, &outLeft);
  iconv_close(converter);
  EXPECT_NE(converted, static_cast<std::size_t>(-1)) << utf8;
  out.resize(out.size() - outLeft);
  return out;
}

// Each path with "d", "f:" and its bytes, or "l:" and its target.
std::map<std::string, std::string> Shape(const fs::path& folder) {
  std::map<std::string, std::string> shape;
  for (const auto& [path, node] : ListTree(folder)) {
    shape[path] = node.type == 'd' ? std::string("d") : std::string(1, node.type) + ":" + node.content;
  }
  return shape;
}

struct NamesCase {
  const char* name;
  const char* archiveName;
  std::function<bool(const fs::path& archive)> write;
  std::map<std::string, std::string> tree;
};

using RawKind = RawRarEntry::Kind;

RawZipEntry Zip(std::string name, std::string data, bool folder = false, bool utf8Flag = false,
                std::string unicodePath = {}) {
  return {std::move(name), std::move(data), folder, utf8Flag, std::move(unicodePath), 0};
}

RawRarEntry Rar(RawKind kind, std::string name, std::u16string unicode = {}, std::string data = {}) {
  return {kind, std::move(name), std::move(unicode), std::move(data)};
}

const NamesCase kNamesCases[] = {
    {"ZipInCodePage936WithoutTheFlag",
     "game.zip",
     [](const fs::path& archive) {
       return WriteArchive(archive, Format::kZip, {Folder("游戏"), File("游戏/中文名.txt", "内容")},
                           "zip:hdrcharset=CP936");
     },
     {{"游戏", "d"}, {"游戏/中文名.txt", "f:内容"}}},
    {"ZipWithBackslashSeparators",
     "game.zip",
     [](const fs::path& archive) {
       return WriteBytes(archive,
                         RawZip({Zip(Gbk("游戏\\"), "", true), Zip(Gbk("游戏\\数据\\中文.txt"), "内容"),
                                 Zip(Gbk("游戏\\空.txt"), "")}));
     },
     {{"游戏", "d"}, {"游戏/数据", "d"}, {"游戏/数据/中文.txt", "f:内容"}, {"游戏/空.txt", "f:"}}},
    {"ZipWithTheUtf8FlagBesideCodePage936",
     "game.zip",
     [](const fs::path& archive) {
       return WriteBytes(
           archive, RawZip({Zip("标志/说明.txt", "flagged", false, true), Zip(Gbk("无标志.txt"), "plain")}));
     },
     {{"标志", "d"}, {"标志/说明.txt", "f:flagged"}, {"无标志.txt", "f:plain"}}},
    {"ZipWithTheUnicodePathField",
     "game.zip",
     [](const fs::path& archive) {
       return WriteBytes(archive, RawZip({Zip("____.txt", "unicode", false, false, "图标.txt"),
                                          Zip(Gbk("说明.txt"), "gbk")}));
     },
     {{"图标.txt", "f:unicode"}, {"说明.txt", "f:gbk"}}},
    // "图" in GBK is two bytes that are also valid UTF-8 ("ͼ"); its neighbour's are not, so the whole
    // archive is read in code page 936.
    {"ZipWithAGbkNameThatIsValidUtf8",
     "game.zip",
     [](const fs::path& archive) {
       return WriteBytes(archive, RawZip({Zip(Gbk("图/"), "", true), Zip(Gbk("图/说明.txt"), "text")}));
     },
     {{"图", "d"}, {"图/说明.txt", "f:text"}}},
    {"Rar4InCodePage936",
     "game.rar",
     [](const fs::path& archive) {
       return WriteBytes(archive, RawRar4({Rar(RawKind::kFolder, Gbk("游戏")),
                                           Rar(RawKind::kFile, Gbk("游戏/中文.txt"), u"", "内容"),
                                           Rar(RawKind::kFile, Gbk("游戏/空.txt")),
                                           Rar(RawKind::kSymlink, Gbk("游戏/链接"), u"", Gbk("中文.txt")),
                                           Rar(RawKind::kFolder, Gbk("游戏/空文件夹"))}));
     },
     {{"游戏", "d"},
      {"游戏/中文.txt", "f:内容"},
      {"游戏/空.txt", "f:"},
      {"游戏/链接", "l:中文.txt"},
      {"游戏/空文件夹", "d"}}},
    {"Rar4WithTheUnicodeForm",
     "game.rar",
     [](const fs::path& archive) {
       return WriteBytes(archive,
                         RawRar4({Rar(RawKind::kFolder, "__", u"游戏"),
                                  Rar(RawKind::kFile, "__/___.txt", u"游戏/图标集.txt", "unicode")}));
     },
     {{"游戏", "d"}, {"游戏/图标集.txt", "f:unicode"}}},
    // rar on Linux keeps a link's target as the bytes it read, UTF-8; the link's name has its Unicode form,
    // and so the target is read as UTF-8 too, as bsdtar reads it.
    {"Rar4WithTheUnicodeFormAndALink",
     "game.rar",
     [](const fs::path& archive) {
       return WriteBytes(archive, RawRar4({Rar(RawKind::kFolder, "__", u"游戏"),
                                           Rar(RawKind::kFile, "__/__.txt", u"游戏/中文.txt", "unicode"),
                                           Rar(RawKind::kSymlink, "__/__", u"游戏/链接", "中文.txt")}));
     },
     {{"游戏", "d"}, {"游戏/中文.txt", "f:unicode"}, {"游戏/链接", "l:中文.txt"}}},
};

class ArchiveNamesTest : public ExtractionTest, public ::testing::WithParamInterface<NamesCase> {};

TEST_P(ArchiveNamesTest, LandUnderTheirChineseNames) {
  const NamesCase& names = GetParam();
  const fs::path archive = root() / names.archiveName;
  ASSERT_TRUE(names.write(archive));
  const auto outside = Outside();

  EXPECT_EQ(ExtractAsPlainUser(archive, download_), true);
  EXPECT_EQ(Shape(download_), names.tree);
  EXPECT_EQ(Outside(), outside);
}

INSTANTIATE_TEST_SUITE_P(Cases, ArchiveNamesTest, ::testing::ValuesIn(kNamesCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace testarchive
