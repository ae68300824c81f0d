#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "install/BeneathWriter.h"

namespace install {

// Where an extraction's decisions land: the entries it makes, in the archive's order, each call once the
// entry has passed every check of the reader's side. DirectPlacer makes them at once; QueuedPlacer hands
// them to a thread that makes them (ReplayPlacements), and then a false comes later, from a later call.
// False means the extraction fails.
class EntryPlacer {
 public:
  virtual ~EntryPlacer() = default;

  // One more entry of the archive against the entry bound and the reserves (a folder entry costs none
  // here: the writer counts the folders it makes).
  virtual bool TakeEntry() = 0;
  virtual bool MakeFolder(const EntryPath& path, mode_t mode, const EntryTimes& times) = 0;
  // Begins a regular file, which gets `times` once finished; the blocks that follow are its data, up to
  // FinishFile.
  virtual bool CreateFile(const EntryPath& path, mode_t mode, const EntryTimes& times) = 0;
  // A block of the file's data at `offset`; `cost` is what it takes of the space bound, the hole before it
  // included.
  virtual bool Write(const void* block, std::size_t length, std::int64_t offset, std::int64_t cost) = 0;
  // Gives the file the length of the blocks written, an empty one past the others ending it in a hole, and
  // its times (BeneathWriter::FinishFile); also after a failed block, so that it keeps what was written.
  virtual bool FinishFile() = 0;
  virtual bool MakeSymlink(const EntryPath& path, const std::string& target, const EntryTimes& times) = 0;
  virtual bool MakeHardLink(const EntryPath& path, const EntryPath& target) = 0;
};

}  // namespace install
