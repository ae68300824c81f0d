/*
 * Makes a home send folder openings to a recorder. Install writes three files: a shell script that
 * appends its arguments to a record file, a desktop entry whose Exec runs that script, and a
 * mimeapps.list that names the entry as the default for inode/directory. Opened later reads that
 * record back. The data and config folders follow XDG_DATA_HOME and XDG_CONFIG_HOME when they are
 * absolute.
 */
#include "FolderRecorder.h"

#include <cstdlib>
#include <fstream>

namespace demodriver {
namespace {

constexpr const char* kDesktopFile = "vellicor-demo-folder-recorder.desktop";

// An XDG base folder: the variable when it names an absolute path, else its place in the home.
std::filesystem::path BaseFolder(const char* variable, const std::filesystem::path& fallback) {
  const char* value = std::getenv(variable);
  // A relative or empty value is ignored, as the XDG base directory rules require.
  if (value != nullptr && value[0] == '/') return value;
  return fallback;
}

bool WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::error_code ec;
  // If the parent folder cannot be created, the open fails and the flush reports false, so the
  // error still reaches the caller.
  std::filesystem::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out.flush());
}

}  // namespace

std::optional<FolderRecorder> FolderRecorder::Install(const std::filesystem::path& home,
                                                      const std::filesystem::path& workDir) {
  // The paths go into a shell script and a desktop entry's Exec line unquoted by any escaping here.
  if (workDir.string().find_first_of("'\"\\$`% \n") != std::string::npos) return std::nullopt;
  const std::filesystem::path script = workDir / "open-folder.sh";
  const std::filesystem::path record = workDir / "opened-folders.txt";
  const std::filesystem::path applications =
      BaseFolder("XDG_DATA_HOME", home / ".local" / "share") / "applications";
  const std::filesystem::path config = BaseFolder("XDG_CONFIG_HOME", home / ".config");

  // printf writes each argument on its own line into the single-quoted record path, and %f in the
  // Exec line passes the one folder being opened.
  const bool written =
      WriteFile(script, "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + record.string() + "'\n") &&
      WriteFile(applications / kDesktopFile,
                "[Desktop Entry]\nType=Application\nName=Folder recorder\nExec=" + script.string() +
                    " %f\nMimeType=inode/directory;\nNoDisplay=true\n") &&
      WriteFile(config / "mimeapps.list",
                std::string("[Default Applications]\ninode/directory=") + kDesktopFile + "\n");
  std::error_code ec;
  // The script must be executable for Exec to run it. A failed chmod and a failed write both make
  // Install return nothing.
  std::filesystem::permissions(script, std::filesystem::perms(0755), ec);
  if (!written || ec) return std::nullopt;
  return FolderRecorder(record);
}

std::vector<std::string> FolderRecorder::Opened() const {
  std::vector<std::string> folders;
  std::ifstream in(record_);
  std::string line;
  while (std::getline(in, line)) folders.push_back(line);
  return folders;
}

}  // namespace demodriver
