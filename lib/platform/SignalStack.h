#pragma once

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>

// Kept in the header: every library that starts threads uses it, and none of them needs another library
// to link for it.

namespace platform {
namespace detail {

// Room for a handler that starts another process and waits for it, with the processor's saved state.
inline constexpr std::size_t kMinimumSignalStackBytes = 64 * 1024;

class ThreadSignalStack {
 public:
  ThreadSignalStack() {
    stack_t current{};
    if (sigaltstack(nullptr, &current) != 0 || (current.ss_flags & SS_DISABLE) == 0) return;
    const long page = sysconf(_SC_PAGESIZE);
#ifdef _SC_SIGSTKSZ
    const long wanted = sysconf(_SC_SIGSTKSZ);
#else
    // glibc before 2.34 cannot tell this processor's need; the floor above covers today's processors.
    const long wanted = SIGSTKSZ;
#endif
    if (page <= 0) return;
    const std::size_t pageBytes = static_cast<std::size_t>(page);
    std::size_t stackBytes =
        std::max(kMinimumSignalStackBytes, wanted > 0 ? static_cast<std::size_t>(wanted) : std::size_t{0});
    stackBytes = (stackBytes + pageBytes - 1) / pageBytes * pageBytes;
    // One inaccessible page below the stack, so a handler that overruns it faults instead of writing over
    // whatever lies there.
    void* mapping = mmap(nullptr, stackBytes + pageBytes, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (mapping == MAP_FAILED) return;
    mapping_ = mapping;
    mappingBytes_ = stackBytes + pageBytes;
    mprotect(mapping_, pageBytes, PROT_NONE);
    stack_t stack{};
    stack.ss_sp = static_cast<char*>(mapping_) + pageBytes;
    stack.ss_size = stackBytes;
    if (sigaltstack(&stack, nullptr) != 0) Release();
  }

  ~ThreadSignalStack() {
    if (mapping_ == nullptr) return;
    stack_t off{};
    off.ss_flags = SS_DISABLE;
    sigaltstack(&off, nullptr);
    Release();
  }

  ThreadSignalStack(const ThreadSignalStack&) = delete;
  ThreadSignalStack& operator=(const ThreadSignalStack&) = delete;

 private:
  void Release() {
    munmap(mapping_, mappingBytes_);
    mapping_ = nullptr;
  }

  void* mapping_ = nullptr;
  std::size_t mappingBytes_ = 0;
};

}  // namespace detail

// Gives the calling thread an alternate signal stack of its own, so a handler registered with SA_ONSTACK
// still runs when the thread has overflowed its stack. A thread that already has one keeps it; the stack
// made here is released when the thread ends. Without memory the thread simply runs without one.
inline void EnsureSignalStack() {
  thread_local detail::ThreadSignalStack stack;
}

}  // namespace platform
