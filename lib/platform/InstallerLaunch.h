#pragma once

#include <optional>
#include <string>

namespace platform {

// A downloaded installer, opened once. Everything done with it goes through this one descriptor, so the
// file that was checked is the file that runs, whatever the path names by then (another user who may write
// to the folder could rename something else into its place).
class InstallerFile {
 public:
  // Opens `name` in the folder `folder` (a descriptor) without following a link and keeps it only when it is
  // a regular file that the player (the effective user) owns and that neither group nor others may write
  // to; nothing otherwise. `path` is its path, the program's name when it runs.
  static std::optional<InstallerFile> Open(int folder, const std::string& name, const std::string& path);

  InstallerFile(InstallerFile&& other) noexcept;
  InstallerFile& operator=(InstallerFile&& other) noexcept;
  InstallerFile(const InstallerFile&) = delete;
  InstallerFile& operator=(const InstallerFile&) = delete;
  ~InstallerFile();

  // True for a file that the system runs by itself: an ELF image (an AppImage is one) or a script that
  // starts with "#!".
  bool IsExecutableImage() const;

  // Adds the owner's execute bit to the file's mode; false when it cannot be changed.
  bool AddOwnerExecute() const;

  // Starts the opened file (argv is `path` alone, no shell) with `workingFolder` (a descriptor) as its
  // current folder and the wizard's environment. It is not a child of the wizard: an intermediate process
  // starts it and is reaped at once, so nothing waits for the program and it leaves no zombie. The program
  // inherits no descriptor of the wizard's but the standard three and, for a script, the installer's own (see
  // the source). False when it could not be started.
  bool StartDetached(int workingFolder) const;

 private:
  InstallerFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}

  int fd_ = -1;
  std::string path_;
};

}  // namespace platform
