#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace demodriver {

// A stand-in for the file manager in a temporary home: a desktop application, made the default handler
// for folders (inode/directory) through the home's XDG data and config folders, that appends each
// folder it is asked to open to a file.
class FolderRecorder {
 public:
  // Installs it for `home` (honouring XDG_DATA_HOME and XDG_CONFIG_HOME of the environment), its script
  // and record in workDir; nothing when a file cannot be written or workDir needs quoting.
  static std::optional<FolderRecorder> Install(const std::filesystem::path& home,
                                               const std::filesystem::path& workDir);

  // The folders opened so far, in order.
  std::vector<std::string> Opened() const;

 private:
  explicit FolderRecorder(std::filesystem::path record) : record_(std::move(record)) {}

  std::filesystem::path record_;
};

}  // namespace demodriver
