// The child's side of an extraction in a process of its own: confined, then extracting.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "install/Extraction.h"
#include "install/ExtractionChild.h"
#include "install/ExtractionSides.h"
#include "install/ExtractionWarmUp.h"
#include "platform/Confinement.h"
#include "platform/Descriptors.h"

namespace install {
namespace {

// Descriptors the child may hold: the archive, the folders the writer keeps open, the file it writes,
// the pipe and the standard three, with room to spare.
constexpr unsigned long kChildOpenFiles = 256;

// Set by SIGTERM: the parent asks the child to stop.
// An atomic, not a volatile flag: the signal may land on any of the extraction's threads, and another one
// reads it. Lock-free, so the handler may set it.
std::atomic<bool> g_stopAsked{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void AskToStop(int) {
  g_stopAsked.store(true, std::memory_order_relaxed);
}

bool Is(int fd, mode_t type) {
  struct stat info {};
  return fstat(fd, &info) == 0 && (info.st_mode & S_IFMT) == type;
}

}  // namespace

int RunConfinedExtraction(const char* archiveName) {
  if (!Is(kProgressFd, S_IFIFO) || !Is(kArchiveFd, S_IFREG) || !Is(kDestinationFd, S_IFDIR)) return 1;
  // The parent gone, a report fails instead of ending the child by a signal; the parent's stop ends the
  // extraction at its next block.
  signal(SIGPIPE, SIG_IGN);
  signal(SIGTERM, AskToStop);
  platform::CloseDescriptorsFrom(kDestinationFd + 1);
  LoadWhatExtractionsShare();

  if (!platform::BoundResources(kChildAddressSpace, kChildOpenFiles)) return 1;
  // Each layer stands where the kernel has it; the writer's own checks stand everywhere.
  platform::ConfineWritesBeneath(kDestinationFd);
  platform::ForbidNetworkAndPrograms();

  int lastSent = -1;
  const bool extracted =
      ExtractOpenArchive(kArchiveFd, archiveName, kDestinationFd, [&lastSent](int percent) {
        if (g_stopAsked.load(std::memory_order_relaxed)) return false;
        if (percent == lastSent) return true;
        lastSent = percent;
        const unsigned char byte = static_cast<unsigned char>(percent);
        // Only a parent that has gone away makes the write fail: then nobody waits for the extraction.
        return write(kProgressFd, &byte, 1) == 1 || errno == EINTR;
      });
  return extracted ? 0 : 1;
}

}  // namespace install
