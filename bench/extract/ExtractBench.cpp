// Extracts one archive with the wizard's extraction, its progress going to a sink that keeps each changed
// percentage as the install page's worker does. Usage: bench_extract [--settle] [MODE] ARCHIVE FOLDER,
// where MODE is
//   (none)             ExtractArchive on the calling thread;
//   --zygote           in a child of the extraction zygote, which this program starts first (itself in
//                      its zygote mode), as the wizard;
//   --beside-zygote    on the calling thread, with the zygote started first all the same;
//   --program PROGRAM  in PROGRAM started in its extraction mode (the wizard's executable, or this one).
// --settle starts the extraction 500 ms after the zygote, as the wizard's download gives the zygote time to
// load and make its next child ready: --settle --zygote less --settle --beside-zygote is then what the
// child costs the player.
// Exit code 0 when the extraction succeeded, 1 when it failed, 2 for wrong arguments.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "install/Extraction.h"
#include "install/ExtractionChild.h"
#include "install/ExtractionZygote.h"
#include "install/UniqueFd.h"

int main(int argc, char** argv) {
  if (const std::optional<int> extracted = install::RunExtractionModeIfAsked(argc, argv)) return *extracted;
  if (const std::optional<int> served = install::RunExtractionZygoteIfAsked(argc, argv)) return *served;
  const bool settle = argc > 1 && std::strcmp(argv[1], "--settle") == 0;
  if (settle) {
    --argc;
    ++argv;
  }
  const bool zygote = argc == 4 && std::strcmp(argv[1], "--zygote") == 0;
  const bool besideZygote = argc == 4 && std::strcmp(argv[1], "--beside-zygote") == 0;
  const bool program = argc == 5 && std::strcmp(argv[1], "--program") == 0;
  if (argc != 3 && !zygote && !besideZygote && !program) {
    std::fprintf(
        stderr,
        "usage: bench_extract [--settle] [--zygote | --beside-zygote | --program PROGRAM] ARCHIVE FOLDER\n");
    return 2;
  }
  if (zygote || besideZygote) {
    if (!install::StartExtractionZygote("/proc/self/exe")) return 1;
    if (settle) std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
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
  bool extracted = false;
  if (argc == 3 || besideZygote) {
    extracted = install::ExtractArchive(archivePath, folderPath, sink);
  } else {
    const install::UniqueFd archive(open(archivePath, O_RDONLY | O_CLOEXEC));
    const install::UniqueFd folder(open(folderPath, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const std::string name =
        std::strrchr(archivePath, '/') ? std::strrchr(archivePath, '/') + 1 : archivePath;
    extracted = archive && folder &&
                install::ExtractOpenInChild(program ? argv[2] : "", archive.get(), folder.get(), name, sink);
  }
  std::fprintf(stderr, "percentages reported: %ld\n", changes);
  return extracted ? 0 : 1;
}
