#include "install/ExtractionChild.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "install/ExtractionSides.h"
#include "install/ExtractionZygote.h"
#include "install/PlacedSpawn.h"
#include "install/UniqueFd.h"

namespace install {
namespace {

// How often the parent asks its sink while the child reports nothing.
constexpr int kQuietAskMs = 200;

// Waits for the child and tells whether it ended by itself with exit code 0.
bool Succeeded(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Asks the child to stop after its current block, as a failed extraction stops (what was written keeps
// its modes); one that does not end within the grace is killed.
void Stop(pid_t child) {
  kill(child, SIGTERM);
  for (int waited = 0; waited < kStopGraceMs; waited += 10) {
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child) return;
    usleep(10000);
  }
  kill(child, SIGKILL);
  Succeeded(child);
}

}  // namespace

UniqueFd AboveChildDescriptors(int fd) {
  return UniqueFd(fcntl(fd, F_DUPFD_CLOEXEC, kDestinationFd + 1));
}

bool RelayProgress(int progress, const ProgressSink& sink) {
  int percent = 0;
  for (;;) {
    pollfd ready{progress, POLLIN, 0};
    const int polled = poll(&ready, 1, kQuietAskMs);
    if (polled < 0 && errno != EINTR) return sink(percent);
    if (polled > 0) {
      unsigned char bytes[64];
      const ssize_t length = read(progress, bytes, sizeof bytes);
      if (length == 0) return true;
      if (length < 0 && errno != EINTR && errno != EAGAIN) return true;
      for (ssize_t i = 0; i < length; ++i) {
        if (bytes[i] <= 100) percent = bytes[i];
      }
    }
    if (!sink(percent)) return false;
  }
}

bool ExtractInChild(const std::string& executable, const HeldFolder& folder, const std::string& archiveName,
                    const ProgressSink& sink) {
  const UniqueFd archive = folder.OpenOwnFile(archiveName);
  return archive && ExtractOpenInChild(executable, archive.get(), folder.fd(), archiveName, sink);
}

bool ExtractOpenInChild(const std::string& executable, int archive, int folder,
                        const std::string& archiveName, const ProgressSink& sink) {
  // The zygote, where this process started one, forks a child at once; else a program is started and
  // loads its libraries first.
  if (const std::optional<bool> extracted = ExtractInZygote(archive, folder, archiveName, sink)) {
    return *extracted;
  }
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return false;
  UniqueFd readEnd(ends[0]);
  UniqueFd writeEnd = AboveChildDescriptors(ends[1]);
  close(ends[1]);
  const UniqueFd archiveCopy = AboveChildDescriptors(archive);
  const UniqueFd destination = AboveChildDescriptors(folder);
  if (!writeEnd || !archiveCopy || !destination) return false;

  const pid_t child = SpawnPlaced(
      executable, {executable, kExtractionArgument, archiveName},
      {{writeEnd.get(), kProgressFd}, {archiveCopy.get(), kArchiveFd}, {destination.get(), kDestinationFd}});
  // The child holds the only write end: its exit closes the pipe.
  writeEnd.Close();
  if (child < 0) return false;

  if (!RelayProgress(readEnd.get(), sink)) {
    Stop(child);
    return false;
  }
  return Succeeded(child);
}

std::optional<int> RunExtractionModeIfAsked(int argc, char** argv) {
  if (argc < 2 || std::strcmp(argv[1], kExtractionArgument) != 0) return std::nullopt;
  if (argc != 3) return 1;
  return RunConfinedExtraction(argv[2]);
}

}  // namespace install
