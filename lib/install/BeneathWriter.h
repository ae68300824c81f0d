#pragma once

#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "install/UniqueFd.h"

namespace install {

// An entry's place below the destination: one folder or file name per component (see EntryComponents).
using EntryPath = std::vector<std::string>;

// Access and modification times for utimensat; UTIME_OMIT or UTIME_NOW where the archive has none.
struct EntryTimes {
  timespec access{0, UTIME_OMIT};
  timespec modification{0, UTIME_OMIT};
};

// Creates entries beneath one destination folder, each relative to a descriptor of its folder: no path is
// ever resolved from "/" or through a symbolic link. Folders are walked one component at a time with
// O_NOFOLLOW | O_DIRECTORY from the destination's descriptor; the descriptors of the last entry's folders
// stay open, so consecutive entries of one folder cost no walk: those of its first 64 levels and of its
// deepest folder, so that a chain of any depth holds a bounded number of descriptors.
//
// Modes are those of a plain user's extraction: the process's umask applies, and no set-user-ID,
// set-group-ID, sticky or group/other write bit is ever set. Nothing already there is written through:
// an entry replaces a file or link of its name (removed, then created anew, so a hard link to something
// elsewhere is broken rather than written). A folder entry sets the mode and times of a folder this
// writer made (also one made earlier as a parent of another entry, which RAR and 7z archives list
// before their folders) and only the times of a folder that was there before. Folder modes and times
// are applied at the end (ApplyFolderModes), so that read-only folders can still be filled and their
// times are not moved by what lands in them.
//
// Several threads may write beneath one destination, each through a writer of its own made from the
// first (Sharing): they share what was made (files, folders, the fixups) under one lock, so that a folder
// two threads need is made once and known as made by both, and each keeps its own chain of folders.
class BeneathWriter {
 public:
  // The folder descriptors that stay open along the last entry's chain: those of the first levels and of
  // the deepest one. A descriptor per level of a chain a thousand folders deep would reach the usual limit
  // of 1,024 open files.
  static constexpr std::size_t kKeptLevels = 64;

  // Opens the destination folder, following links in its own path (the player chose it). Hard links are
  // refused unless `hardLinks`: only then are the files written remembered.
  BeneathWriter(const std::string& destination, bool hardLinks);
  // A writer for another thread beneath the same destination, sharing what `first` made and its settings,
  // that keeps the descriptors of at most `keptLevels` levels of its chain open beside the deepest.
  static BeneathWriter Sharing(const BeneathWriter& first, std::size_t keptLevels);
  bool valid() const { return static_cast<bool>(shared_->root); }
  int root() const { return shared_->root.get(); }

  // That file (the archive being read) is never removed or replaced. Before any other writer shares this
  // one's.
  void Protect(dev_t device, ino_t inode);
  // Asked before each folder that the writer makes as the parent of an entry, and for each folder entry
  // but one whose folder the writer made so already (each folder costs once, whichever thread comes
  // first); false refuses it, and the entry fails. Such folders cost what the folders the archive names
  // cost. Before any other writer shares this one's; asked under the writers' lock.
  void BeforeFolder(std::function<bool()> take) { shared_->takeFolder = std::move(take); }

  bool MakeFolder(const EntryPath& path, mode_t mode, const EntryTimes& times);
  // A new regular file open for writing, with the mode it keeps.
  UniqueFd CreateFile(const EntryPath& path, mode_t mode);
  // After the data, of which the last byte written ends at `filled` and the data itself at `end` (later
  // when it ends in a hole): gives the file that length, sets its times and closes it; from then on a hard
  // link may name it.
  bool FinishFile(UniqueFd file, std::int64_t filled, std::int64_t end, const EntryTimes& times);
  bool MakeSymlink(const EntryPath& path, const std::string& target, const EntryTimes& times);
  // A hard link to a regular file that this writer made.
  bool MakeHardLink(const EntryPath& path, const EntryPath& target);

  // Gives the folders of folder entries their modes and times, deepest first; once the writers sharing
  // this one's have ended.
  bool ApplyFolderModes();

 private:
  struct Key {
    dev_t device;
    ino_t inode;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& key) const { return std::hash<ino_t>()(key.inode) ^ key.device; }
  };
  struct FolderFixup {
    Key folder;
    std::optional<mode_t> mode;  // only for a folder this writer made
    EntryTimes times;
  };
  struct Level {
    std::string name;
    UniqueFd fd;
  };

  // The folder holding the last component of `path`, made where missing; -1 on failure.
  int ParentOf(const EntryPath& path);
  // Opens the deepest folder of the chain again, one name at a time from the nearest folder above it that
  // is still open (or the destination), without following a link.
  bool ReopenDeepest();
  UniqueFd OpenOrMakeFolder(int parent, const std::string& name);
  // Opens the first `count` components of `path` without making anything.
  UniqueFd OpenExisting(const EntryPath& path, std::size_t count) const;
  // Removes what is at `name` so that an entry can take its place; false for a folder that is not empty
  // and for the protected file.
  bool ClearName(int parent, const std::string& name);

  // What every writer beneath the destination shares.
  struct Shared {
    UniqueFd root;
    mode_t umask = 022;
    bool hardLinks = false;
    std::function<bool()> takeFolder;
    Key protectedFile{0, 0};
    // Held while a folder is made and recorded, and while the records are read or changed.
    std::mutex mutex;
    std::unordered_set<Key, KeyHash> madeFiles;
    std::unordered_set<Key, KeyHash> madeFolders;
    std::unordered_set<Key, KeyHash> madeAsParents;  // made folders that no folder entry has named yet
    std::map<EntryPath, FolderFixup> fixups;
  };

  BeneathWriter(std::shared_ptr<Shared> shared, std::size_t keptLevels)
      : shared_(std::move(shared)), keptLevels_(keptLevels) {}

  std::shared_ptr<Shared> shared_;
  std::size_t keptLevels_;
  std::vector<Level> chain_;  // the folders of the last entry, from the destination down; some closed
};

}  // namespace install
