#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace install {

// The total that progress is measured against when the archive's own sizes cannot be had: 1 GiB.
inline constexpr std::int64_t kUnmeasuredArchiveSize = std::int64_t{1} << 30;

// What one pass over an archive's headers tells before anything is extracted.
struct ArchiveSurvey {
  // The sum of the sizes that the entry headers declare; kUnmeasuredArchiveSize when the archive cannot
  // be opened, a header cannot be read cleanly (a warning counts) or the sum is not positive. A sum beyond
  // the 64-bit range stays at its largest value.
  std::int64_t total = kUnmeasuredArchiveSize;
  // A zip name without the UTF-8 flag is not valid UTF-8: then all such names of the archive are code
  // page 936, as Chinese Windows writes them; otherwise all are UTF-8 (Linux and macOS tools write those).
  // One reading for the whole archive, so that a short GBK name that happens to be valid UTF-8 is not
  // read differently from its neighbours.
  bool zipNamesCp936 = false;
  // Some entry is a hard link: the extraction must then remember which files it wrote.
  bool hardLinks = false;
  // The archive has more than the entries asked for: the survey stopped there, and the rest is unknown.
  bool tooManyEntries = false;
  // For a zip archive whose headers were all read cleanly: one flag per entry, in the archive's order, for
  // those that keep that order when several threads extract it (EntryOrder). Nothing for any other
  // archive, which one thread extracts.
  std::optional<std::vector<bool>> inOrder;
};

// Reads the headers of the archive at `archivePath`, nothing else, and at most `maxEntries` + 1 of them:
// each header read costs time and memory (a 7z header of a few kilobytes may declare millions of
// entries), so an archive the extraction would refuse is not read to its end.
ArchiveSurvey SurveyArchive(const std::string& archivePath, std::int64_t maxEntries);

}  // namespace install
