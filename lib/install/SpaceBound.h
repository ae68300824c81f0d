#pragma once

#include <cstdint>

namespace install {

// What an extraction may still write on the destination's file system: everything but a reserve of space
// and a reserve of inodes that stay free. Each Take is rounded up to the file system's block; the free
// space and inodes are looked up again at least every few megabytes or thousand inodes taken, so other
// writers and the file system's own bookkeeping (the blocks of folders, say) are seen.
class SpaceBound {
 public:
  SpaceBound(int folderFd, std::int64_t reserve, std::int64_t inodeReserve)
      : folder_(folderFd), reserve_(reserve), inodeReserve_(inodeReserve) {}

  // False when writing `bytes` more and making `inodes` more would leave less than either reserve free,
  // or the file system cannot be read. A file system without a fixed number of inodes (btrfs, FAT, exFAT
  // report none) is bound by its space alone.
  bool Take(std::int64_t bytes, std::int64_t inodes = 0);

 private:
  int folder_;
  std::int64_t reserve_;
  std::int64_t inodeReserve_;
  std::int64_t block_ = 1;
  std::int64_t left_ = 0;        // bytes that may be taken before the next look
  std::int64_t inodesLeft_ = 0;  // inodes likewise
};

}  // namespace install
