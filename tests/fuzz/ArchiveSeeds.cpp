// Writes the extraction fuzzer's seeds into a folder: small archives of each format the wizard meets (zip,
// 7z, tar.gz, tar), with folders, files, a UTF-8 name, a link inside and a hard link.
#include <cstdio>
#include <filesystem>
#include <vector>

#include "ArchiveMaker.h"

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
  withLinks.push_back(testarchive::Hardlink("game/hard", "game/readme.txt"));
  const struct {
    const char* name;
    Format format;
    const std::vector<Entry>& entries;
  } seeds[] = {
      {"tree.zip", Format::kZip, tree},
      {"tree.7z", Format::kSevenZip, tree},
      {"tree.tar.gz", Format::kTarGz, withLinks},
      {"links.tar", Format::kTar, withLinks},
  };
  for (const auto& seed : seeds) {
    if (!testarchive::WriteArchive(folder / seed.name, seed.format, seed.entries)) {
      std::fprintf(stderr, "cannot write %s\n", seed.name);
      return 1;
    }
  }
  return 0;
}
