/*
 * Walks a RAR archive's file headers to refuse the archive before extraction, and alongside
 * libarchive's reader to check that each entry's header ends where the reader stands.
 */
#include "install/RarPrecheck.h"

#include <climits>

namespace install {

bool RarMayBeRead(const std::string& archivePath, std::int64_t maxEntries) {
  RarHeaders headers(archivePath);
  if (headers.selfExtracting()) return false;
  for (std::int64_t count = 0;; ++count) {
    const std::optional<RarFileHeader> header = headers.Next();
    if (!header) return !headers.damaged();
    // This is reached only on a header past the first maxEntries, so exactly maxEntries headers
    // may pass.
    if (count == maxEntries || header->encrypted || header->linkTargetLength >= PATH_MAX) return false;
  }
}

std::optional<RarFileHeader> RarHeadersInStep::Next(std::int64_t position) {
  std::optional<RarFileHeader> header = headers_.Next();
  if (!header) return std::nullopt;
  const bool targetRead = headers_.format() == RarFormat::kRar4 && header->link;
  if ((targetRead ? header->dataEnd : header->headerEnd) != position) return std::nullopt;
  return header;
}

}  // namespace install
