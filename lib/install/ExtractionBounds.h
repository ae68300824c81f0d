#pragma once

#include <cstdint>
#include <string>

#include "install/ProgressSink.h"

namespace install {

// Where an extraction stops, whatever the archive says.
struct ExtractionBounds {
  // Entries of the archive, and folders made as the parents of entries: each is one more inode and folder
  // record however little data it brings.
  std::int64_t maxEntries = 1000000;
  // Free space on the destination's file system that the extraction never takes.
  std::int64_t reserve = std::int64_t{64} << 20;
  // Free inodes likewise: as many as 64 MiB hold on ext4 at its default of one inode per 16 KiB, so that a
  // file system left with the space reserve also keeps the inodes a desktop session goes on making (caches,
  // lock files, the wizard's own desktop entry) however many empty files the archive holds.
  std::int64_t inodeReserve = 4096;
  // Threads that extract a zip archive, each reading it on its own: 0 for as many as the processors this
  // process may run on. At most 8; other formats, and zip archives whose headers cannot all be read before
  // extracting, are read on one, and written on another unless this is 1.
  int threads = 0;
  // Decoded data waiting between the thread that reads such an archive and the one that writes it: enough
  // to ride out the file system's stalls (a flush of dirty pages, say) while decoding goes on, and within
  // the memory bsdtar takes plus 64 MiB, allocations included.
  std::int64_t inFlight = std::int64_t{48} << 20;
};

// ExtractArchive within other bounds.
bool ExtractArchiveWithin(const std::string& archivePath, const std::string& destinationFolder,
                          const ExtractionBounds& bounds, const ProgressSink& sink);

}  // namespace install
