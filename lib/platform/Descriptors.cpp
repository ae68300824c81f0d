#include "platform/Descriptors.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {
namespace {

// glibc names close_range from 2.32 on; its number is the same on every architecture.
#ifdef SYS_close_range
constexpr long kCloseRange = SYS_close_range;
#else
constexpr long kCloseRange = 436;
#endif

#ifndef CLOSE_RANGE_CLOEXEC
constexpr unsigned kCloseRangeCloexec = 1U << 2;
#else
constexpr unsigned kCloseRangeCloexec = CLOSE_RANGE_CLOEXEC;
#endif

}  // namespace

void CloseDescriptorsFrom(int first) {
  if (syscall(kCloseRange, static_cast<unsigned>(first), ~0U, 0U) == 0) return;
  for (int fd = first; fd < 1024; ++fd) close(fd);
}

void CloseOnExecFrom(int first) {
  if (syscall(kCloseRange, static_cast<unsigned>(first), ~0U, kCloseRangeCloexec) == 0) return;
  // Kernels before 5.11 lack the flag: walk the table up to the descriptor limit.
  rlimit limit{};
  const rlim_t last = getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
                          ? limit.rlim_cur
                          : rlim_t{65536};
  for (rlim_t fd = static_cast<rlim_t>(first); fd < last; ++fd)
    fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
}

}  // namespace platform
