/*
 * Writes entries beneath one destination through descriptors: each walk starts at the opened root
 * and opens components with O_NOFOLLOW, so a symbolic link met on the way is not followed. Writers
 * made by Sharing share one Shared block (root, umask, mutex, records of made folders and files,
 * pending folder fixups) but each keeps its own chain of open parents. Folders that entries name
 * stay owner-only until ApplyFolderModes, run after the last entry, gives them their modes and
 * times. Hard links may only point at files this extraction finished.
 */
#include "install/BeneathWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <string_view>

namespace install {
namespace {

// Opens a folder only as a handle for further *at calls; a component that is a symbolic link fails
// instead of being followed.
constexpr int kWalk = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// The process's umask, read without changing it (umask() would, for every thread at once). 022 when the
// kernel does not tell.
mode_t ReadUmask() {
  std::FILE* status = std::fopen("/proc/self/status", "re");
  if (status == nullptr) return 022;
  unsigned mask = 022;
  char line[256];
  constexpr std::string_view kField = "Umask:";
  while (std::fgets(line, sizeof line, status) != nullptr) {
    std::string_view text(line);
    if (!text.starts_with(kField)) continue;
    // Skips the blanks after the field: "Umask:\t0022" leaves "0022\n", which is read in base 8 as
    // 022.
    text.remove_prefix(std::min(text.find_first_not_of(" \t", kField.size()), text.size()));
    std::from_chars(text.data(), text.data() + text.size(), mask, 8);
    break;
  }
  std::fclose(status);
  return static_cast<mode_t>(mask & 0777);
}

// The mode an entry's permission bits give a plain user: no set-user-ID, set-group-ID or sticky bit, no
// group or other write; the umask is applied by the kernel on creation or here.
constexpr mode_t kAllowedBits = 0755;

}  // namespace

BeneathWriter::BeneathWriter(const std::string& destination, bool hardLinks)
    : shared_(std::make_shared<Shared>()), keptLevels_(kKeptLevels) {
  shared_->root = UniqueFd(open(destination.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  shared_->umask = ReadUmask();
  shared_->hardLinks = hardLinks;
}

// The new writer shares the root and all records but starts with an empty chain of its own, so
// each thread can hold one.
BeneathWriter BeneathWriter::Sharing(const BeneathWriter& first, std::size_t keptLevels) {
  return BeneathWriter(first.shared_, keptLevels);
}

void BeneathWriter::Protect(dev_t device, ino_t inode) {
  shared_->protectedFile = Key{device, inode};
}

UniqueFd BeneathWriter::OpenOrMakeFolder(int parent, const std::string& name) {
  UniqueFd folder(openat(parent, name.c_str(), kWalk));
  if (folder || errno != ENOENT) return folder;
  // Another thread may be making it: it is looked for again under the lock, so that it is made, counted
  // and recorded once.
  const std::lock_guard lock(shared_->mutex);
  folder = UniqueFd(openat(parent, name.c_str(), kWalk));
  if (folder || errno != ENOENT) return folder;
  // A folder the archive names only as a parent: made as the umask allows, like bsdtar does.
  if (shared_->takeFolder && !shared_->takeFolder()) return {};
  if (mkdirat(parent, name.c_str(), kAllowedBits) != 0 && errno != EEXIST) return {};
  folder = UniqueFd(openat(parent, name.c_str(), kWalk));
  struct stat info {};
  if (folder && fstat(folder.get(), &info) == 0) {
    shared_->madeFolders.insert({info.st_dev, info.st_ino});
    // madeAsParents lets MakeFolder recognise this folder later and not charge takeFolder for it
    // twice.
    shared_->madeAsParents.insert({info.st_dev, info.st_ino});
  }
  return folder;
}

// chain_ caches the folders of the previous path, and only the part after the common prefix is
// opened again. Path [a, b, d, f] after chain [a, b, c] keeps a and b, drops c and opens d.
int BeneathWriter::ParentOf(const EntryPath& path) {
  const std::size_t count = path.size() - 1;
  std::size_t common = 0;
  while (common < chain_.size() && common < count && chain_[common].name == path[common]) ++common;
  chain_.resize(common);
  // The deepest kept level may have had its descriptor closed by the trimming below.
  if (!chain_.empty() && !chain_.back().fd && !ReopenDeepest()) return -1;
  while (chain_.size() < count) {
    const int parent = chain_.empty() ? root() : chain_.back().fd.get();
    const std::string& name = path[chain_.size()];
    UniqueFd folder = OpenOrMakeFolder(parent, name);
    if (!folder) return -1;
    // The level being left loses its descriptor once the chain is longer than keptLevels_: with 2,
    // levels 0 and 1 and the deepest stay open.
    if (chain_.size() > keptLevels_) chain_.back().fd = UniqueFd();
    chain_.push_back(Level{name, std::move(folder)});
  }
  return count == 0 ? root() : chain_.back().fd.get();
}

// Walks back to the nearest level still open, or the root, and reopens each name down to the
// deepest. Only the deepest descriptor is kept; the ones in between are closed as folder is
// reassigned.
bool BeneathWriter::ReopenDeepest() {
  const std::size_t last = chain_.size() - 1;
  std::size_t from = last;
  while (from > 0 && !chain_[from - 1].fd) --from;
  int parent = from == 0 ? root() : chain_[from - 1].fd.get();
  UniqueFd folder;
  for (std::size_t i = from; i <= last; ++i) {
    folder = UniqueFd(openat(parent, chain_[i].name.c_str(), kWalk));
    if (!folder) return false;
    parent = folder.get();
  }
  chain_[last].fd = std::move(folder);
  return true;
}

UniqueFd BeneathWriter::OpenExisting(const EntryPath& path, std::size_t count) const {
  // A duplicate of the root, so the walk can replace its descriptor without closing the shared
  // root; nothing missing is created.
  UniqueFd folder(fcntl(root(), F_DUPFD_CLOEXEC, 0));
  for (std::size_t i = 0; folder && i < count; ++i) {
    folder = UniqueFd(openat(folder.get(), path[i].c_str(), kWalk));
  }
  return folder;
}

bool BeneathWriter::ClearName(int parent, const std::string& name) {
  struct stat info {};
  if (fstatat(parent, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
  const Key key{info.st_dev, info.st_ino};
  if (key == shared_->protectedFile) return false;
  if (S_ISDIR(info.st_mode)) return unlinkat(parent, name.c_str(), AT_REMOVEDIR) == 0;
  if (unlinkat(parent, name.c_str(), 0) != 0) return false;
  if (shared_->hardLinks) {
    const std::lock_guard lock(shared_->mutex);
    // The removed file's inode leaves madeFiles, so hard-link entries no longer accept it as a
    // target.
    shared_->madeFiles.erase(key);
  }
  return true;
}

bool BeneathWriter::MakeFolder(const EntryPath& path, mode_t mode, const EntryTimes& times) {
  const int parent = ParentOf(path);
  if (parent < 0) return false;
  const std::string& name = path.back();
  struct stat info {};
  // A file or link in the way is removed, while an existing folder is kept and reused.
  if (fstatat(parent, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(info.st_mode)) {
    if (!ClearName(parent, name)) return false;
  }
  // Made and recorded under the lock: another thread making it as a parent meanwhile has recorded it too.
  const std::lock_guard lock(shared_->mutex);
  // A folder first made as a parent was already charged to takeFolder; erasing its record charges
  // it only once.
  const bool madeAsParent = fstatat(parent, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                            shared_->madeAsParents.erase({info.st_dev, info.st_ino}) > 0;
  if (!madeAsParent && shared_->takeFolder && !shared_->takeFolder()) return false;
  // Owner-only until the end, whatever the entry asks: the extraction must be able to fill it.
  const bool made = mkdirat(parent, name.c_str(), 0700) == 0;
  if (!made && errno != EEXIST) return false;
  if (fstatat(parent, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(info.st_mode)) return false;
  const Key folder{info.st_dev, info.st_ino};
  if (made) shared_->madeFolders.insert(folder);
  std::optional<mode_t> finalMode;
  // Only folders this extraction made get the entry's mode, limited to 0755 less the umask: 04777
  // with umask 022 gives 0755. Folders that already existed keep their mode and only get their
  // times.
  if (shared_->madeFolders.contains(folder)) {
    finalMode = static_cast<mode_t>(mode & kAllowedBits & ~shared_->umask);
  }
  shared_->fixups[path] = FolderFixup{folder, finalMode, times};
  return true;
}

UniqueFd BeneathWriter::CreateFile(const EntryPath& path, mode_t mode) {
  const int parent = ParentOf(path);
  if (parent < 0) return {};
  const std::string& name = path.back();
  const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  // O_EXCL with O_NOFOLLOW never opens an existing file or link, and the kernel still applies the
  // umask to the masked mode.
  UniqueFd file(openat(parent, name.c_str(), flags, mode & kAllowedBits));
  // When the name is already taken, it is cleared once and the create is retried once.
  if (!file && errno == EEXIST && ClearName(parent, name)) {
    file = UniqueFd(openat(parent, name.c_str(), flags, mode & kAllowedBits));
  }
  return file;
}

bool BeneathWriter::FinishFile(UniqueFd file, std::int64_t filled, std::int64_t end,
                               const EntryTimes& times) {
  // A file with fewer bytes written than its declared end, such as one ending in a hole, is
  // extended to that end.
  if (filled < end && ftruncate(file.get(), end) != 0) return false;
  const timespec both[2] = {times.access, times.modification};
  if (futimens(file.get(), both) != 0) return false;
  if (shared_->hardLinks) {
    struct stat info {};
    if (fstat(file.get(), &info) != 0) return false;
    const std::lock_guard lock(shared_->mutex);
    shared_->madeFiles.insert({info.st_dev, info.st_ino});
  }
  return file.Close();
}

bool BeneathWriter::MakeSymlink(const EntryPath& path, const std::string& target, const EntryTimes& times) {
  const int parent = ParentOf(path);
  if (parent < 0) return false;
  const std::string& name = path.back();
  if (symlinkat(target.c_str(), parent, name.c_str()) != 0) {
    if (errno != EEXIST || !ClearName(parent, name)) return false;
    if (symlinkat(target.c_str(), parent, name.c_str()) != 0) return false;
  }
  const timespec both[2] = {times.access, times.modification};
  // AT_SYMLINK_NOFOLLOW sets the times of the link itself, not of what it points to.
  return utimensat(parent, name.c_str(), both, AT_SYMLINK_NOFOLLOW) == 0;
}

bool BeneathWriter::MakeHardLink(const EntryPath& path, const EntryPath& target) {
  if (!shared_->hardLinks) return false;
  const UniqueFd targetFolder = OpenExisting(target, target.size() - 1);
  if (!targetFolder) return false;
  const std::string& targetName = target.back();
  struct stat info {};
  if (fstatat(targetFolder.get(), targetName.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return false;
  // Only regular files that this extraction finished, as recorded in madeFiles, may be linked to.
  if (!S_ISREG(info.st_mode)) return false;
  {
    const std::lock_guard lock(shared_->mutex);
    if (!shared_->madeFiles.contains({info.st_dev, info.st_ino})) return false;
  }
  const int parent = ParentOf(path);
  if (parent < 0) return false;
  const std::string& name = path.back();
  // Flags 0: linkat never follows a link that `target` might have become meanwhile.
  if (linkat(targetFolder.get(), targetName.c_str(), parent, name.c_str(), 0) == 0) return true;
  if (errno != EEXIST || !ClearName(parent, name)) return false;
  return linkat(targetFolder.get(), targetName.c_str(), parent, name.c_str(), 0) == 0;
}

bool BeneathWriter::ApplyFolderModes() {
  // Cached descriptors are dropped first, and each fixup reopens its folder from the root.
  chain_.clear();
  const std::lock_guard lock(shared_->mutex);
  std::map<EntryPath, FolderFixup>& fixups = shared_->fixups;
  bool applied = true;
  // Deepest first: a folder's own mode may take away the search permission that reaching the folders
  // below it needs.
  for (auto it = fixups.rbegin(); it != fixups.rend(); ++it) {
    const EntryPath& path = it->first;
    const UniqueFd parent = OpenExisting(path, path.size() - 1);
    const UniqueFd folder(
        parent ? openat(parent.get(), path.back().c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)
               : -1);
    struct stat info {};
    if (!folder || fstat(folder.get(), &info) != 0 || !(Key{info.st_dev, info.st_ino} == it->second.folder)) {
      // Replaced by a later entry: that entry's own settings hold.
      continue;
    }
    const FolderFixup& fixup = it->second;
    const timespec both[2] = {fixup.times.access, fixup.times.modification};
    if (fixup.mode && fchmod(folder.get(), *fixup.mode) != 0) applied = false;
    if (futimens(folder.get(), both) != 0) applied = false;
  }
  fixups.clear();
  return applied;
}

}  // namespace install
