// The command a start-up benchmark times: starts a program and ends once it has shown what is awaited.
//   bench_startup_launch -- COMMAND...                 until the program ends by itself with status 0
//                                                        (the bare window, which ends at its first frame)
//   bench_startup_launch --until SOCKET -- COMMAND...  until the bench_startup_shown watching on SOCKET
//                                                        says the program's window shows its reference;
//                                                        the program is then killed
// It links nothing but the C library and makes nothing but the program's process, so the bare window and
// the wizard pay the same for it. The program's peak resident memory goes to standard error.
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstring>

extern char** environ;

namespace {

// Connects to a watch and waits until it has begun; -1 when there is none.
int ConnectToWatch(const char* path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::size_t length = std::strlen(path);
  if (length >= sizeof address.sun_path) return -1;
  std::memcpy(address.sun_path, path, length);
  const int watch = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  char ready = 0;
  if (watch < 0 || connect(watch, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      recv(watch, &ready, 1, 0) != 1 || ready != 'r') {
    if (watch >= 0) close(watch);
    return -1;
  }
  return watch;
}

int Finish(pid_t child, bool kill, int code) {
  if (kill) ::kill(child, SIGKILL);
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  std::fprintf(stderr, "peak resident memory: %ld KiB\n", usage.ru_maxrss);
  if (!kill && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
    std::fprintf(stderr, "the program ended with status %d\n", status);
    return 1;
  }
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  const char* socketPath = nullptr;
  int i = 1;
  if (i + 1 < argc && std::strcmp(argv[i], "--until") == 0) {
    socketPath = argv[i + 1];
    i += 2;
  }
  if (i + 1 >= argc || std::strcmp(argv[i], "--") != 0) {
    std::fprintf(stderr, "usage: bench_startup_launch [--until SOCKET] -- COMMAND...\n");
    return 2;
  }
  const int watch = socketPath ? ConnectToWatch(socketPath) : -1;
  if (socketPath && watch < 0) return std::fprintf(stderr, "no watch on %s\n", socketPath), 1;

  pid_t child = 0;
  if (posix_spawnp(&child, argv[i + 1], nullptr, nullptr, argv + i + 1, environ) != 0) return 1;
  const int exited = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
  if (exited < 0) return Finish(child, true, 1);
  pollfd waits[2] = {{exited, POLLIN, 0}, {watch, POLLIN, 0}};
  if (poll(waits, watch >= 0 ? 2 : 1, 30'000) <= 0) {
    std::fprintf(stderr, "nothing within 30 s\n");
    return Finish(child, true, 1);
  }
  if (waits[0].revents != 0) {
    if (watch < 0) return Finish(child, false, 0);
    std::fprintf(stderr, "the program ended before its window showed the recorded image\n");
    return Finish(child, false, 1);
  }
  char said = 0;
  const bool shown = recv(watch, &said, 1, 0) == 1 && said == 's';
  if (!shown) std::fprintf(stderr, "the watch ended before the window showed the recorded image\n");
  return Finish(child, true, shown ? 0 : 1);
}
