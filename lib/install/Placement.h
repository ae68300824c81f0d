#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "install/BeneathWriter.h"

namespace install {

// One call of EntryPlacer, kept to be made later on another thread: a block holds a copy of its bytes,
// since the reader reuses its buffer for the next one.
namespace placement {

struct TakeEntry {};
struct Folder {
  EntryPath path;
  mode_t mode;
  EntryTimes times;
};
struct File {
  EntryPath path;
  mode_t mode;
  EntryTimes times;
};
struct Block {
  std::vector<char> bytes;
  std::int64_t offset;
  std::int64_t cost;
};
struct Finish {};
struct Symlink {
  EntryPath path;
  std::string target;
  EntryTimes times;
};
struct HardLink {
  EntryPath path;
  EntryPath target;
};

}  // namespace placement

using Placement = std::variant<placement::TakeEntry, placement::Folder, placement::File, placement::Block,
                               placement::Finish, placement::Symlink, placement::HardLink>;

// About the memory a placement holds: itself, its names and its bytes.
std::size_t Footprint(const Placement& placement);

}  // namespace install
