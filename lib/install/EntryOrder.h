#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace install {

// Which entries of an archive must keep the archive's order when several threads extract it, found from
// the headers alone. An entry in order is placed only once every entry before it is finished, and no
// entry after it starts before it is finished; the others may be placed in any order, each by one thread.
//
// An entry keeps its order when what it leaves on disk could depend on another entry's: it is a link of
// either kind or anything but a file or folder; its name, compared as the writer's components and
// without letter case (a file system may ignore it), is given to another entry too; or its name cannot be
// read at all or is a hidden top-level name (the extraction fails there, having written exactly what it
// would have written on one thread). An archive with entries beneath the name of an entry that is not a
// folder (a link or a file: whether they land depends on every entry before them) is extracted on one
// thread.
class EntryOrder {
 public:
  enum class Kind { kFile, kFolder, kOther };

  // The next header in the archive's order: its name as UTF-8 when the reader gives it so (`utf8`),
  // otherwise its bytes as the archive stores them.
  void Add(std::string_view name, bool utf8, Kind kind);

  // One flag per entry added, true for those that keep their order; nothing when the archive must be
  // extracted on one thread: entries lie beneath the name of one that is not a folder, its names are read
  // in a code page (`namesInCodePage`) while others are UTF-8 beyond ASCII, so that two different byte
  // strings might give one name, or the folders beneath its names are more than `maxFolders`.
  std::optional<std::vector<bool>> InOrder(bool namesInCodePage, std::int64_t maxFolders) const;

 private:
  struct Header {
    std::uint64_t key = 0;
    Kind kind = Kind::kFile;
    bool readable = true;
  };

  std::vector<Header> headers_;
  std::unordered_set<std::uint64_t> folders_;  // the keys of every folder beneath which an entry lies
  bool tooManyFolders_ = false;
  bool utf8NonAscii_ = false;  // a name read as UTF-8 holds a character beyond ASCII
};

}  // namespace install
