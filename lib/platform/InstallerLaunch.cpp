#include "platform/InstallerLaunch.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/Descriptors.h"

extern char** environ;

namespace platform {
namespace {

// Runs in the grandchild, between fork and exec, so it calls only async-signal-safe functions.
[[noreturn]] void ExecInstaller(int fd, int folder, char* const argv[], bool script) {
  CloseOnExecFrom(3);
  // The wizard's own signal settings are not the installer's.
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  signal(SIGPIPE, SIG_DFL);
  // A script is run by its interpreter, which the kernel hands /dev/fd/N to open: the descriptor has to
  // outlive the exec, so the installer inherits it (read-only, on its own file). An ELF image is mapped
  // by the exec itself and keeps the descriptor private.
  if (script) fcntl(fd, F_SETFD, 0);
  if (fchdir(folder) != 0) _exit(127);
  syscall(SYS_execveat, fd, "", argv, environ, AT_EMPTY_PATH);
  _exit(127);
}

}  // namespace

std::optional<InstallerFile> InstallerFile::Open(int folder, const std::string& name,
                                                 const std::string& path) {
  // O_NONBLOCK: a FIFO put in the file's place must not hold the UI thread in open().
  const int fd = openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid() ||
      (info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    close(fd);
    return std::nullopt;
  }
  return InstallerFile(fd, path);
}

InstallerFile::InstallerFile(InstallerFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

InstallerFile& InstallerFile::operator=(InstallerFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
  }
  return *this;
}

InstallerFile::~InstallerFile() {
  if (fd_ >= 0) close(fd_);
}

bool InstallerFile::IsExecutableImage() const {
  char head[4] = {};
  const ssize_t length = pread(fd_, head, sizeof head, 0);
  if (length >= 4 && std::memcmp(head,
                                 "\x7f"
                                 "ELF",
                                 4) == 0)
    return true;
  return length >= 2 && head[0] == '#' && head[1] == '!';
}

bool InstallerFile::AddOwnerExecute() const {
  struct stat info {};
  if (fstat(fd_, &info) != 0) return false;
  return (info.st_mode & S_IXUSR) != 0 || fchmod(fd_, (info.st_mode & 07777) | S_IXUSR) == 0;
}

bool InstallerFile::StartDetached(int workingFolder) const {
  char head[2] = {};
  const bool script = pread(fd_, head, sizeof head, 0) == 2 && head[0] == '#' && head[1] == '!';
  const int folder = fcntl(workingFolder, F_DUPFD_CLOEXEC, 0);
  if (folder < 0) return false;
  std::string program = path_;
  char* const argv[] = {program.data(), nullptr};
  // No process-wide chdir: workers run beside the UI thread. The intermediate child starts the installer
  // and ends at once, so the installer is nobody's child here and nothing has to wait for it.
  const pid_t intermediate = fork();
  if (intermediate == 0) {
    if (fork() == 0) ExecInstaller(fd_, folder, argv, script);
    _exit(0);
  }
  close(folder);
  if (intermediate < 0) return false;
  int status = 0;
  while (waitpid(intermediate, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace platform
