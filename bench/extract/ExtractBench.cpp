// Extracts one archive with the wizard's extraction, its progress going to a sink that keeps each changed
// percentage as the install page's worker does. Usage: bench_extract [--times N] [MODE] ARCHIVE FOLDER,
// where MODE is
//   (none)             ExtractArchive on the calling thread;
//   --zygote           in a child of the extraction zygote, which this program forks first, as the wizard;
//   --program PROGRAM  in PROGRAM started in its extraction mode (the wizard's executable, or this one);
// and --times N extracts N times over the same folder (each extraction replaces the last), so that what
// one extraction costs beyond the process's own start and end shows in the mean.
// Exit code 0 when every extraction succeeded, 1 when one failed, 2 for wrong arguments.
#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "install/Extraction.h"
#include "install/ExtractionChild.h"
#include "install/ExtractionZygote.h"
#include "install/UniqueFd.h"

namespace {

int Usage(const char* program) {
  std::fprintf(stderr, "usage: %s [--times N] [--zygote | --program PROGRAM] ARCHIVE FOLDER\n", program);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (const std::optional<int> extracted = install::RunExtractionModeIfAsked(argc, argv)) return *extracted;
  int next = 1;
  int times = 1;
  if (argc > 2 && std::string_view(argv[1]) == "--times") {
    const std::string_view text = argv[2];
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), times);
    if (error != std::errc() || end != text.data() + text.size() || times < 1) return Usage(argv[0]);
    next = 3;
  }
  const int left = argc - next;
  const bool zygote = left == 3 && std::strcmp(argv[next], "--zygote") == 0;
  const char* program = left == 4 && std::strcmp(argv[next], "--program") == 0 ? argv[next + 1] : nullptr;
  if (left != 2 && !zygote && program == nullptr) return Usage(argv[0]);
  if (zygote && !install::StartExtractionZygote()) return 1;
  const char* archivePath = argv[argc - 2];
  const char* folderPath = argv[argc - 1];

  int lastPercent = 0;
  long changes = 0;
  const install::ProgressSink sink = [&](int percent) {
    if (percent != lastPercent) {
      lastPercent = percent;
      ++changes;
    }
    return true;
  };
  const install::UniqueFd archive(open(archivePath, O_RDONLY | O_CLOEXEC));
  const install::UniqueFd folder(open(folderPath, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  const std::string name = std::strrchr(archivePath, '/') ? std::strrchr(archivePath, '/') + 1 : archivePath;
  bool extracted = true;
  for (int round = 0; round < times && extracted; ++round) {
    lastPercent = 0;
    if (left == 2) {
      extracted = install::ExtractArchive(archivePath, folderPath, sink);
    } else {
      extracted = archive && folder &&
                  install::ExtractOpenInChild(program ? program : "", archive.get(), folder.get(), name, sink);
    }
  }
  std::fprintf(stderr, "percentages reported: %ld\n", changes);
  return extracted ? 0 : 1;
}
