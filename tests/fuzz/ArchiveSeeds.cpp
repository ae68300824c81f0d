// Writes the extraction fuzzer's seeds into a folder: small archives of the formats the wizard reads (zip,
// 7z, RAR 4, RAR 5 with stored entries), with folders, files, a UTF-8 name, a code page 936 name and links
// inside. A RAR 5 seed made by the rar tool lies in the target's corpus.
#include <cstdio>
#include <filesystem>
#include <vector>

#include "ArchiveMaker.h"
#include "RawArchives.h"

using testarchive::Entry;
using testarchive::Format;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  const std::vector<Entry> tree = {
      testarchive::Folder("game"),
      testarchive::File("game/readme.txt", "hello\n"),
      testarchive::File("game/数据/存档.dat", std::string(300, 'x') + "end", 0600),
      testarchive::File("game/run.sh", "#!/bin/sh\necho run\n", 0755),
  };
  std::vector<Entry> withLinks = tree;
  withLinks.push_back(testarchive::Symlink("game/link", "readme.txt"));
  withLinks.push_back(testarchive::Folder("game/lib"));
  withLinks.push_back(testarchive::Symlink("game/lib/up", "../数据/存档.dat"));
  const struct {
    const char* name;
    Format format;
    const std::vector<Entry>& entries;
  } seeds[] = {
      {"tree.zip", Format::kZip, tree},
      {"tree.7z", Format::kSevenZip, tree},
      {"links.zip", Format::kZip, withLinks},
  };
  for (const auto& seed : seeds) {
    if (!testarchive::WriteArchive(folder / seed.name, seed.format, seed.entries)) {
      std::fprintf(stderr, "cannot write %s\n", seed.name);
      return 1;
    }
  }
  using Kind = testarchive::RawRarEntry::Kind;
  const std::string rar4 = testarchive::RawRar4({
      {Kind::kFolder, "game", u"", ""},
      {Kind::kFile, "game/\xd6\xd0\xce\xc4.txt", u"", "code page 936"},
      {Kind::kFile, "game/readme.txt", u"游戏说明.txt", "unicode"},
      {Kind::kSymlink, "game/link", u"", "readme.txt"},
  });
  if (!testarchive::WriteBytes(folder / "tree.rar", rar4)) {
    std::fprintf(stderr, "cannot write tree.rar\n");
    return 1;
  }
  using Kind5 = testarchive::RawRar5Entry::Kind;
  std::vector<testarchive::RawRar5Entry> rar5(4);
  rar5[0].kind = Kind5::kFolder;
  rar5[0].name = "game";
  rar5[1].name = "game/readme.txt";
  rar5[1].data = "stored, with its CRC32";
  rar5[2].name = "game/数据/存档.dat";
  rar5[2].data = std::string(300, 'x');
  rar5[3].kind = Kind5::kSymlink;
  rar5[3].name = "game/link";
  rar5[3].data = "readme.txt";
  if (!testarchive::WriteBytes(folder / "stored.rar", testarchive::RawRar5(rar5))) {
    std::fprintf(stderr, "cannot write stored.rar\n");
    return 1;
  }
  return 0;
}
