#include "install/ExtractionChild.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "install/Extraction.h"
#include "install/UniqueFd.h"
#include "platform/Confinement.h"

extern char** environ;

namespace install {
namespace {

// The child's end of the progress pipe (one byte per changed percentage), the archive and the destination.
constexpr int kProgressFd = 3;
constexpr int kArchiveFd = 4;
constexpr int kDestinationFd = 5;
// How often the parent asks its sink while the child reports nothing.
constexpr int kQuietAskMs = 200;
// Descriptors the child may hold: the archive, the folders the writer keeps open, the file it writes,
// the pipe and the standard three, with room to spare.
constexpr unsigned long kChildOpenFiles = 256;

// glibc names close_range from 2.32 on; its number is the same on every architecture.
#ifdef SYS_close_range
constexpr long kCloseRange = SYS_close_range;
#else
constexpr long kCloseRange = 436;
#endif

void CloseAfterDestination() {
  constexpr int kFirst = kDestinationFd + 1;
  if (syscall(kCloseRange, unsigned{kFirst}, ~0U, 0U) == 0) return;
  for (int fd = kFirst; fd < 1024; ++fd) close(fd);
}

// A copy of a descriptor to hand to the child, above the child's own numbers: one at 5 or below could be
// overwritten by another's dup2 before its own, and one dup2'd onto itself would keep close-on-exec.
UniqueFd AboveChildDescriptors(int fd) {
  return UniqueFd(fcntl(fd, F_DUPFD_CLOEXEC, kDestinationFd + 1));
}

bool Is(int fd, mode_t type) {
  struct stat info {};
  return fstat(fd, &info) == 0 && (info.st_mode & S_IFMT) == type;
}

// How long a child asked to stop may take to finish its block and set its folders' modes.
constexpr int kStopGraceMs = 5000;

// Set by SIGTERM in the child: the parent asks it to stop.
volatile sig_atomic_t g_stopAsked = 0;

void AskToStop(int) {
  g_stopAsked = 1;
}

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

// Relays the child's percentages to `sink` until the child closes the pipe; false when the sink asked to
// stop.
bool Relay(int progress, const ProgressSink& sink) {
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

}  // namespace

bool ExtractInChild(const std::string& executable, const HeldFolder& folder, const std::string& archiveName,
                    const ProgressSink& sink) {
  const UniqueFd opened = folder.OpenOwnFile(archiveName);
  if (!opened) return false;
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return false;
  UniqueFd readEnd(ends[0]);
  UniqueFd writeEnd = AboveChildDescriptors(ends[1]);
  close(ends[1]);
  const UniqueFd archive = AboveChildDescriptors(opened.get());
  const UniqueFd destination = AboveChildDescriptors(folder.fd());
  if (!writeEnd || !archive || !destination) return false;

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), kProgressFd);
  posix_spawn_file_actions_adddup2(&actions, archive.get(), kArchiveFd);
  posix_spawn_file_actions_adddup2(&actions, destination.get(), kDestinationFd);
  // The wizard's signal settings are not the child's: nothing blocked, every signal at its default.
  sigset_t none;
  sigset_t all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::string argument = kExtractionArgument;
  std::string name = archiveName;
  std::string program = executable;
  char* argv[] = {program.data(), argument.data(), name.data(), nullptr};
  pid_t child = -1;
  const int spawned = posix_spawn(&child, program.c_str(), &actions, &attributes, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // The child holds the only write end: its exit closes the pipe.
  writeEnd.Close();
  if (spawned != 0) return false;

  if (!Relay(readEnd.get(), sink)) {
    Stop(child);
    return false;
  }
  return Succeeded(child);
}

std::optional<int> RunExtractionModeIfAsked(int argc, char** argv) {
  if (argc < 2 || std::strcmp(argv[1], kExtractionArgument) != 0) return std::nullopt;
  if (argc != 3 || !Is(kProgressFd, S_IFIFO) || !Is(kArchiveFd, S_IFREG) || !Is(kDestinationFd, S_IFDIR)) {
    return 1;
  }
  // The parent gone, a report fails instead of ending the child by a signal; the parent's stop ends the
  // extraction at its next block.
  signal(SIGPIPE, SIG_IGN);
  signal(SIGTERM, AskToStop);
  CloseAfterDestination();

  if (!platform::BoundResources(kChildAddressSpace, kChildOpenFiles)) return 1;
  // Each layer stands where the kernel has it; the writer's own checks stand everywhere.
  platform::ConfineWritesBeneath(kDestinationFd);
  platform::ForbidNetworkAndPrograms();

  int lastSent = -1;
  const bool extracted = ExtractOpenArchive(kArchiveFd, argv[2], kDestinationFd, [&lastSent](int percent) {
    if (g_stopAsked != 0) return false;
    if (percent == lastSent) return true;
    lastSent = percent;
    const unsigned char byte = static_cast<unsigned char>(percent);
    // Only a parent that has gone away makes the write fail: then nobody waits for the extraction.
    return write(kProgressFd, &byte, 1) == 1 || errno == EINTR;
  });
  return extracted ? 0 : 1;
}

}  // namespace install
