#pragma once

#include <cstdint>
#include <string>

#include "install/ProgressSink.h"

namespace install {

// Where an extraction stops, whatever the archive says.
struct ExtractionBounds {
  std::int64_t maxEntries = 1000000;
  // Free space on the destination's file system that the extraction never takes.
  std::int64_t reserve = std::int64_t{64} << 20;
};

// ExtractArchive within other bounds.
bool ExtractArchiveWithin(const std::string& archivePath, const std::string& destinationFolder,
                          const ExtractionBounds& bounds, const ProgressSink& sink);

}  // namespace install
