#pragma once

#include <cstdint>
#include <mutex>

#include "install/ExtractionBounds.h"
#include "install/SpaceBound.h"

namespace install {

// What one extraction may still make on the destination's file system: entries against the entry bound,
// inodes and bytes against the reserves. The threads of one extraction share it.
class ExtractionBudget {
 public:
  // `threads` share it: a look at the file system does not see what the others have taken and not yet
  // made, at most an entry, a parent folder and a data block each, so the reserves grow by that much.
  ExtractionBudget(int folderFd, const ExtractionBounds& bounds, unsigned threads);

  // One more entry of the archive, or one more folder made as the parent of an entry: false past the entry
  // bound or when its inode and a block (its folder record, at least) would eat into the reserves.
  bool TakeEntry();
  // Bytes of a file, holes included: a file system without sparse files stores those too.
  bool TakeBytes(std::int64_t bytes);

 private:
  std::mutex mutex_;
  std::int64_t maxEntries_;
  std::int64_t entries_ = 0;
  SpaceBound space_;
};

}  // namespace install
