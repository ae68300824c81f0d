#pragma once

#include <sys/stat.h>

#include <memory>
#include <string>

#include "install/UniqueFd.h"

namespace install {

// The download folder, opened once and held from the download to the install. Everything put into it or
// taken from it goes through this one descriptor, so the folder whose owner and mode were checked is the
// folder written to and read from, whatever its path names by then: another user who renames a folder of
// their own into its place changes nothing for the wizard.
class HeldFolder {
 public:
  // Opens the absolute folder `path`, creating it and every missing parent on the way (mode 0755: a umask
  // that shares with the group does not make them writable by it). Links on the way to it are followed as
  // the player set them up; the folder itself must not be one. It is held only when it is a folder the
  // player (the effective user) owns and that neither group nor others may write to, checked on the
  // descriptor, also when it was just created (a drive without Unix modes may give it 0777); nothing
  // otherwise.
  static std::shared_ptr<const HeldFolder> Open(const std::string& path);

  HeldFolder(const HeldFolder&) = delete;
  HeldFolder& operator=(const HeldFolder&) = delete;

  // The path it was opened by, for showing it and for the desktop's file manager.
  const std::string& path() const { return path_; }
  int fd() const { return fd_.get(); }

  // Both take only a plain file name (IsPlainFileName): an absolute name or one with a folder in it would
  // leave the folder.

  // A new regular file `name` to be written, replacing what had the name: removed
  // first and created exclusively, so that nothing planted under the name (a link, another user's file, a
  // FIFO) is written through. Nothing when it cannot be made, or when the new file comes out writable by
  // group or others (then it is removed again).
  UniqueFd CreateFile(const std::string& name) const;

  // The regular file `name`, opened for reading without following a link, only when the player owns it and
  // neither group nor others may write to it: what the wizard downloaded, not what someone put in its place.
  UniqueFd OpenOwnFile(const std::string& name) const;

 private:
  HeldFolder(UniqueFd fd, std::string path) : fd_(std::move(fd)), path_(std::move(path)) {}

  UniqueFd fd_;
  std::string path_;
};

// True for a folder or file (its status, or its descriptor) that the player (the effective user) owns and
// that neither group nor others may write to.
bool IsPlayersOwn(const struct stat& info);
bool IsPlayersOwn(int fd);

}  // namespace install
