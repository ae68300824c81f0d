#include "install/ExtractionZygote.h"

#include <fcntl.h>
#include <limits.h>
#include <malloc.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>

#include "install/ExtractionSides.h"
#include "install/ExtractionWarmUp.h"
#include "install/PlacedSpawn.h"
#include "install/UniqueFd.h"
#include "platform/Descriptors.h"

namespace install {
namespace {

// One extraction at a time goes through the zygote.
std::mutex g_zygoteTurn;
// The wizard's end of the zygote's socket: set, and closed once the zygote is found gone, under the turn.
UniqueFd g_zygote;

// The zygote's end of its socket, in the zygote.
constexpr int kZygoteSocketFd = 3;

// What goes over the socket. A request is the archive's name with three descriptors (the progress pipe's
// write end, the archive, the folder); the wizard may then send kStop. The zygote answers kTaken once a
// child holds the request, then one result byte once that child has ended, and nothing else.
constexpr unsigned char kStop = 's';
constexpr unsigned char kTaken = 't';
enum : unsigned char { kExtracted = 0, kFailed = 1 };

constexpr long kPidfdOpen = 434;  // the same number on every architecture

// A message of one text part with room for a request's three descriptors, sent or received in place.
struct RequestMessage {
  explicit RequestMessage(iovec text) : text(text) {
    message.msg_iov = &this->text;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
  }
  RequestMessage(const RequestMessage&) = delete;
  RequestMessage& operator=(const RequestMessage&) = delete;

  iovec text;
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 3)] = {};
  msghdr message{};
};

bool SendRequest(int socket, const std::string& name, const std::array<int, 3>& fds) {
  RequestMessage request(iovec{const_cast<char*>(name.data()), name.size()});
  msghdr& message = request.message;
  cmsghdr* header = CMSG_FIRSTHDR(&message);
  header->cmsg_level = SOL_SOCKET;
  header->cmsg_type = SCM_RIGHTS;
  header->cmsg_len = CMSG_LEN(sizeof(int) * 3);
  std::memcpy(CMSG_DATA(header), fds.data(), sizeof(int) * 3);
  return sendmsg(socket, &message, MSG_NOSIGNAL) == static_cast<ssize_t>(name.size());
}

// In the zygote: the next message, a request's three descriptors in `fds`; false when the wizard has gone.
// `wellFormed` tells a request (exactly three descriptors) from anything else, whose descriptors are
// closed.
bool ReceiveRequest(int socket, std::string& name, std::array<int, 3>& fds, bool& wellFormed) {
  char text[NAME_MAX + 1];
  RequestMessage request(iovec{text, sizeof text});
  msghdr& message = request.message;
  const ssize_t length = recvmsg(socket, &message, MSG_CMSG_CLOEXEC);
  if (length <= 0) return length < 0 && errno == EINTR;
  name.assign(text, static_cast<std::size_t>(length));
  const cmsghdr* header = CMSG_FIRSTHDR(&message);
  wellFormed = header != nullptr && header->cmsg_type == SCM_RIGHTS &&
               header->cmsg_len == CMSG_LEN(sizeof(int) * 3) && (message.msg_flags & MSG_CTRUNC) == 0 &&
               (message.msg_flags & MSG_TRUNC) == 0;
  if (header != nullptr && header->cmsg_type == SCM_RIGHTS) {
    const std::size_t count = (header->cmsg_len - CMSG_LEN(0)) / sizeof(int);
    int received[3] = {-1, -1, -1};
    std::memcpy(received, CMSG_DATA(header), sizeof(int) * std::min<std::size_t>(count, 3));
    if (!wellFormed) {
      for (int fd : received) {
        if (fd >= 0) close(fd);
      }
    }
    fds = {received[0], received[1], received[2]};
  }
  return true;
}

// In the zygote's child: the descriptors into place, then the confined extraction.
[[noreturn]] void BecomeExtraction(int socket, const std::array<int, 3>& fds, const std::string& name) {
  close(socket);
  const int places[3] = {kProgressFd, kArchiveFd, kDestinationFd};
  int above[3];
  for (int i = 0; i < 3; ++i) above[i] = fcntl(fds[i], F_DUPFD, kDestinationFd + 1);
  for (int i = 0; i < 3; ++i) {
    if (above[i] < 0 || dup2(above[i], places[i]) != places[i]) _exit(kFailed);
  }
  _exit(RunConfinedExtraction(name.c_str()));
}

// In the zygote: waits for its child, passing on a stop from the wizard (SIGTERM, then SIGKILL once the
// grace is over) and killing the child when the wizard is gone; true when it extracted everything.
bool Supervise(int socket, pid_t child) {
  const UniqueFd ended(static_cast<int>(syscall(kPidfdOpen, child, 0)));
  int graceLeftMs = -1;  // counting once a stop was asked
  for (;;) {
    int status = 0;
    const pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (done < 0 && errno != EINTR) return false;
    // Without a pidfd (kernels before 5.3) the child's end is seen at the next look, 10 ms on.
    pollfd watched[2] = {{socket, POLLIN, 0}, {ended.get(), POLLIN, 0}};
    const int step = ended ? 1000 : 10;
    const int polled = poll(watched, ended ? 2 : 1, graceLeftMs >= 0 ? std::min(step, graceLeftMs) : step);
    if (graceLeftMs >= 0 && polled == 0) {
      graceLeftMs -= std::min(step, graceLeftMs);
      if (graceLeftMs == 0) kill(child, SIGKILL);
    }
    if (polled > 0 && (watched[0].revents & (POLLIN | POLLHUP)) != 0) {
      unsigned char asked = 0;
      const ssize_t length = recv(socket, &asked, 1, MSG_DONTWAIT);
      if (length == 0 || (length < 0 && errno != EAGAIN && errno != EINTR)) {
        kill(child, SIGKILL);
      } else if (length == 1 && asked == kStop && graceLeftMs < 0) {
        kill(child, SIGTERM);
        graceLeftMs = kStopGraceMs;
      }
    }
  }
}

// The heap an extraction needs, made in the spare while nothing waits for it: its pages are touched once
// here rather than one fault at a time under the extraction's first buffers, and stay with the heap.
void PrepareHeap() {
  constexpr std::size_t kHeap = 1 << 20;
  mallopt(M_MMAP_THRESHOLD, 2 * kHeap);
  mallopt(M_TRIM_THRESHOLD, 64 * kHeap);
  if (void* heap = std::malloc(kHeap)) {
    explicit_bzero(heap, kHeap);
    std::free(heap);
  }
}

// In a spare: made ready, then waits on its own socket for the request the zygote hands on.
[[noreturn]] void WaitAsSpare(int socket) {
  PrepareHeap();
  for (;;) {
    std::string name;
    std::array<int, 3> fds{-1, -1, -1};
    bool wellFormed = false;
    if (!ReceiveRequest(socket, name, fds, wellFormed)) _exit(kFailed);
    if (wellFormed) BecomeExtraction(socket, fds, name);
  }
}

// In a child of `parent`: the child is killed when its parent ends, also when the parent has ended
// already; no extraction goes on writing once nobody supervises it.
void DieWithParent(pid_t parent) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(kFailed);
}

// The zygote's next child, forked before it is asked for and joined to it by a socket: forking is the
// larger part of a child's start (milliseconds on some virtual machines), and a spare pays it while no
// player waits.
struct Spare {
  pid_t pid = -1;
  UniqueFd socket;  // the zygote's end
};

Spare ForkSpare(int wizardSocket) {
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) return {};
  const pid_t zygote = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    close(wizardSocket);
    close(ends[0]);
    DieWithParent(zygote);
    WaitAsSpare(ends[1]);
  }
  close(ends[1]);
  if (pid < 0) {
    close(ends[0]);
    return {};
  }
  return {pid, UniqueFd(ends[0])};
}

// The child that takes the request: the spare when it is there to take it, else one forked now.
pid_t StartChild(int wizardSocket, Spare& spare, const std::string& name, const std::array<int, 3>& fds) {
  const Spare taken{std::exchange(spare.pid, -1), std::move(spare.socket)};
  if (taken.pid > 0) {
    if (SendRequest(taken.socket.get(), name, fds)) return taken.pid;
    // A spare that cannot take it has ended: it is reaped, and the child forked.
    kill(taken.pid, SIGKILL);
    waitpid(taken.pid, nullptr, 0);
  }
  const pid_t zygote = getpid();
  const pid_t child = fork();
  if (child == 0) {
    DieWithParent(zygote);
    BecomeExtraction(wizardSocket, fds, name);
  }
  return child;
}

[[noreturn]] void Serve(int socket) {
  Spare spare = ForkSpare(socket);
  for (;;) {
    std::string name;
    std::array<int, 3> fds{-1, -1, -1};
    bool wellFormed = false;
    if (!ReceiveRequest(socket, name, fds, wellFormed)) _exit(0);
    // A stop that came after its child had ended carries no descriptors, and is no request.
    if (!wellFormed) continue;
    const pid_t child = StartChild(socket, spare, name, fds);
    // The child holds the pipe's write end now: the wizard sees the pipe close when the child ends.
    for (int fd : fds) close(fd);
    if (child > 0 && send(socket, &kTaken, 1, MSG_NOSIGNAL) != 1) _exit(0);
    const unsigned char result = child > 0 && Supervise(socket, child) ? kExtracted : kFailed;
    if (send(socket, &result, 1, MSG_NOSIGNAL) != 1) _exit(0);
    // The next spare is made once the answer is out, while the player has no extraction to wait for.
    spare = ForkSpare(socket);
  }
}

}  // namespace

bool StartExtractionZygote(const std::string& executable) {
  const std::unique_lock turn(g_zygoteTurn, std::try_to_lock);
  // An extraction holding the turn goes on without a zygote, or has one.
  if (!turn.owns_lock()) return false;
  if (g_zygote) return true;
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) return false;
  UniqueFd wizardEnd(ends[0]);
  const UniqueFd zygoteEnd = AboveChildDescriptors(ends[1]);
  close(ends[1]);
  if (!zygoteEnd) return false;
  const pid_t zygote = SpawnPlaced(executable, {executable, kZygoteArgument, std::to_string(getpid())},
                                   {{zygoteEnd.get(), kZygoteSocketFd}});
  if (zygote < 0) return false;
  g_zygote = std::move(wizardEnd);
  return true;
}

std::optional<int> RunExtractionZygoteIfAsked(int argc, char** argv) {
  if (argc < 2 || std::strcmp(argv[1], kZygoteArgument) != 0) return std::nullopt;
  char* end = nullptr;
  const long parent = argc == 3 ? std::strtol(argv[2], &end, 10) : 0;
  if (parent <= 1 || end == nullptr || *end != '\0') return 1;
  DieWithParent(static_cast<pid_t>(parent));
  platform::CloseDescriptorsFrom(kZygoteSocketFd + 1);
  LoadWhatExtractionsShare();
  Serve(kZygoteSocketFd);
}

std::optional<bool> ExtractInZygote(int archive, int folder, const std::string& archiveName,
                                    const ProgressSink& sink) {
  if (archiveName.empty() || archiveName.size() > NAME_MAX) return std::nullopt;
  const std::lock_guard turn(g_zygoteTurn);
  if (!g_zygote) return std::nullopt;
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return false;
  const UniqueFd readEnd(ends[0]);
  UniqueFd writeEnd(ends[1]);
  if (!SendRequest(g_zygote.get(), archiveName, {writeEnd.get(), archive, folder})) return std::nullopt;
  // The zygote's child holds the only write end from here on; when the zygote is gone with the request
  // unread, the write end goes with the request and the pipe closes too.
  writeEnd.Close();
  const bool relayed = RelayProgress(readEnd.get(), sink);
  if (!relayed) send(g_zygote.get(), &kStop, 1, MSG_NOSIGNAL);
  bool taken = false;
  for (;;) {
    unsigned char answer = kFailed;
    const ssize_t length = recv(g_zygote.get(), &answer, 1, 0);
    if (length < 0 && errno == EINTR) continue;
    if (length == 1 && answer == kTaken) {
      taken = true;
      continue;
    }
    if (length == 1) return relayed && answer == kExtracted;
    break;
  }
  // The zygote is gone, for this extraction and the next ones. Only a request no child took may still
  // be given to a started program: nothing of it was written.
  g_zygote.Close();
  if (taken || !relayed) return false;
  return std::nullopt;
}

}  // namespace install
