#include "install/HeldFolder.h"

#include "install/PlainFileName.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <vector>

namespace install {
namespace {

// Opens `name` in `parent`, creating it when it is missing; `last` is the folder to hold, which must not be
// a link and is opened for reading, the folders on the way only as places.
UniqueFd OpenOrCreateFolder(int parent, const std::string& name, bool last) {
  const int flags = O_DIRECTORY | O_CLOEXEC | (last ? O_RDONLY | O_NOFOLLOW : O_PATH);
  UniqueFd folder(openat(parent, name.c_str(), flags));
  if (folder || errno != ENOENT) return folder;
  if (mkdirat(parent, name.c_str(), 0755) != 0 && errno != EEXIST) return UniqueFd();
  // Made by us just now: whatever stands there after that is opened without following a link.
  return UniqueFd(openat(parent, name.c_str(), flags | O_NOFOLLOW));
}

}  // namespace

bool IsPlayersOwn(const struct stat& info) {
  return info.st_uid == geteuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool IsPlayersOwn(int fd) {
  struct stat info {};
  return fstat(fd, &info) == 0 && IsPlayersOwn(info);
}

std::shared_ptr<const HeldFolder> HeldFolder::Open(const std::string& path) {
  std::filesystem::path folder = std::filesystem::path(path).lexically_normal();
  // "/a/b/" names the folder b.
  if (folder.filename().empty()) folder = folder.parent_path();
  if (!folder.is_absolute() || folder.filename().empty()) return nullptr;
  const std::filesystem::path relative = folder.relative_path();
  const std::vector<std::filesystem::path> names(relative.begin(), relative.end());
  UniqueFd at(open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
  for (std::size_t i = 0; i < names.size() && at; ++i) {
    at = OpenOrCreateFolder(at.get(), names[i].string(), i + 1 == names.size());
  }
  if (!at || !IsPlayersOwn(at.get())) return nullptr;
  return std::shared_ptr<const HeldFolder>(new HeldFolder(std::move(at), folder.string()));
}

UniqueFd HeldFolder::CreateFile(const std::string& name) const {
  if (!IsPlainFileName(name)) return UniqueFd();
  if (unlinkat(fd(), name.c_str(), 0) != 0 && errno != ENOENT) return UniqueFd();
  UniqueFd file(openat(fd(), name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW, 0644));
  if (file && !IsPlayersOwn(file.get())) {
    unlinkat(fd(), name.c_str(), 0);
    return UniqueFd();
  }
  return file;
}

UniqueFd HeldFolder::OpenOwnFile(const std::string& name) const {
  if (!IsPlainFileName(name)) return UniqueFd();
  // O_NONBLOCK: a FIFO put in the file's place must not hold the caller in open().
  UniqueFd file(openat(fd(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  struct stat info {};
  if (!file || fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) || !IsPlayersOwn(info)) {
    return UniqueFd();
  }
  return file;
}

}  // namespace install
