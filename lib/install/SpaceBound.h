#pragma once

#include <cstdint>

namespace install {

// What an extraction may still write on the destination's file system: everything but a reserve that
// stays free. Each Take is rounded up to the file system's block; the free space is looked up again at
// least every few megabytes written, so other writers and the file system's own bookkeeping are seen.
class SpaceBound {
 public:
  SpaceBound(int folderFd, std::int64_t reserve) : folder_(folderFd), reserve_(reserve) {}

  // False when writing `bytes` more would leave less than the reserve free, or the free space cannot be
  // read.
  bool Take(std::int64_t bytes);

 private:
  int folder_;
  std::int64_t reserve_;
  std::int64_t block_ = 1;
  std::int64_t left_ = 0;  // may be taken before the next look
};

}  // namespace install
