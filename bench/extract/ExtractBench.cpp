// Extracts one archive with the wizard's ExtractArchive on the calling thread, its progress going to a sink
// that keeps each changed percentage as the install page's worker does. Usage: bench_extract ARCHIVE
// FOLDER; exit code 0 when the extraction succeeded, 1 when it failed, 2 for wrong arguments.
#include <cstdio>

#include "install/Extraction.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s ARCHIVE FOLDER\n", argv[0]);
    return 2;
  }
  int lastPercent = 0;
  long changes = 0;
  const bool extracted = install::ExtractArchive(argv[1], argv[2], [&](int percent) {
    if (percent != lastPercent) {
      lastPercent = percent;
      ++changes;
    }
    return true;
  });
  std::fprintf(stderr, "percentages reported: %ld\n", changes);
  return extracted ? 0 : 1;
}
