#pragma once

#include "Scenario.h"

#include <cstdint>
#include <map>
#include <string>

namespace demo {

struct MadeFile {
  std::string path;
  std::uint64_t size = 0;
};

// Download files by name, or the reason they could not be made.
struct MadeFiles {
  bool ok = false;
  std::string error;
  std::map<std::string, MadeFile> files;
};

// Writes every file of the scenario into `folder` (created when missing): archives with libarchive's
// writer, scripts as small POSIX shell scripts. Each file is written under a temporary name and renamed,
// so a file that exists is complete.
MadeFiles MakeDownloadFiles(const std::vector<DownloadFile>& files, const std::string& folder);

// The bytes an entry of `size` bytes of filler holds: the same for the same path on every run, and
// not compressible, so a large entry makes a large download.
std::string FillerBytes(const std::string& entryPath, std::uint64_t offset, std::size_t count);

// The text of the installer script that writes `marker` in its working folder.
std::string InstallerScript(const std::string& marker);

}  // namespace demo
