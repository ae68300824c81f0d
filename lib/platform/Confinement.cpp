#include "platform/Confinement.h"

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define WIZARD_HAS_SANITIZER 1
#endif
#endif
#ifndef WIZARD_HAS_SANITIZER
#define WIZARD_HAS_SANITIZER 0
#endif

namespace platform {
namespace {

// Landlock's interface, declared here rather than taken from <linux/landlock.h>: the player's executable
// is built against kernel headers older than Landlock, and runs on kernels that have it.
constexpr long kLandlockCreateRuleset = 444;
constexpr long kLandlockAddRule = 445;
constexpr long kLandlockRestrictSelf = 446;
constexpr unsigned kLandlockCreateRulesetVersion = 1U << 0;
constexpr int kLandlockRulePathBeneath = 1;

struct LandlockRulesetAttr {
  std::uint64_t handledAccessFs;
  std::uint64_t handledAccessNet;
};

struct __attribute__((packed)) LandlockPathBeneathAttr {
  std::uint64_t allowedAccess;
  std::int32_t parentFd;
};

// File-system rights by bit, as the kernel numbers them.
constexpr std::uint64_t kExecute = 1ULL << 0;
constexpr std::uint64_t kWriteFile = 1ULL << 1;
constexpr std::uint64_t kRemoveDir = 1ULL << 4;
constexpr std::uint64_t kRemoveFile = 1ULL << 5;
constexpr std::uint64_t kMakeChar = 1ULL << 6;
constexpr std::uint64_t kMakeDir = 1ULL << 7;
constexpr std::uint64_t kMakeReg = 1ULL << 8;
constexpr std::uint64_t kMakeSock = 1ULL << 9;
constexpr std::uint64_t kMakeFifo = 1ULL << 10;
constexpr std::uint64_t kMakeBlock = 1ULL << 11;
constexpr std::uint64_t kMakeSym = 1ULL << 12;
constexpr std::uint64_t kRefer = 1ULL << 13;     // ABI 2
constexpr std::uint64_t kTruncate = 1ULL << 14;  // ABI 3
// Network rights (ABI 4): binding and connecting TCP ports.
constexpr std::uint64_t kBindTcp = 1ULL << 0;
constexpr std::uint64_t kConnectTcp = 1ULL << 1;

// Without the right to refer (ABI 1), a ruleset refuses every link and rename between two folders, which
// an archive's hard links need: such kernels go without.
constexpr int kLeastAbi = 2;

class Fd {
 public:
  explicit Fd(long fd) : fd_(static_cast<int>(fd)) {}
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

bool ConfineWritesBeneath(int folder) {
  const long abi = syscall(kLandlockCreateRuleset, nullptr, 0, kLandlockCreateRulesetVersion);
  if (abi < kLeastAbi) return false;

  std::uint64_t writes = kWriteFile | kRemoveDir | kRemoveFile | kMakeChar | kMakeDir | kMakeReg | kMakeSock |
                         kMakeFifo | kMakeBlock | kMakeSym | kRefer;
  if (abi >= 3) writes |= kTruncate;
  // Nothing may be executed anywhere; beneath the folder only what an extraction makes may be made.
  LandlockRulesetAttr ruleset{writes | kExecute, kBindTcp | kConnectTcp};
  const std::size_t rulesetSize = abi >= 4 ? sizeof ruleset : sizeof ruleset.handledAccessFs;
  const Fd rules(syscall(kLandlockCreateRuleset, &ruleset, rulesetSize, 0U));
  if (rules.get() < 0) return false;

  const std::uint64_t made = kMakeChar | kMakeSock | kMakeFifo | kMakeBlock;
  LandlockPathBeneathAttr beneath{writes & ~made, folder};
  if (syscall(kLandlockAddRule, rules.get(), kLandlockRulePathBeneath, &beneath, 0U) != 0) return false;
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return false;
  return syscall(kLandlockRestrictSelf, rules.get(), 0U) == 0;
}

bool ForbidNetworkAndPrograms() {
#if defined(__x86_64__)
  constexpr std::uint32_t kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
  constexpr std::uint32_t kArch = AUDIT_ARCH_AARCH64;
#else
  return false;
#endif
  constexpr std::uint32_t kRefuse = SECCOMP_RET_ERRNO | EPERM;
#define WIZARD_REFUSE(call) \
  BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, call, 0, 1), BPF_STMT(BPF_RET | BPF_K, kRefuse)
  sock_filter program[] = {
    BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
    // Another architecture's calls have other numbers: none is allowed.
    BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0),
    BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
    BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
#if defined(__x86_64__)
    // The x32 calls are the same calls under other numbers.
    BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, 0x40000000U, 0, 1),
    BPF_STMT(BPF_RET | BPF_K, kRefuse),
#endif
    WIZARD_REFUSE(SYS_execve),
    WIZARD_REFUSE(SYS_execveat),
    WIZARD_REFUSE(SYS_socket),
    WIZARD_REFUSE(SYS_io_uring_setup),
    BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
#undef WIZARD_REFUSE
  const sock_fprog filter{static_cast<unsigned short>(sizeof program / sizeof program[0]), program};
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return false;
  return syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0U, &filter) == 0;
}

bool BoundResources(unsigned long long addressSpaceBytes, unsigned long openFiles) {
  const rlimit noCore{0, 0};
  const rlimit files{openFiles, openFiles};
  bool bounded = setrlimit(RLIMIT_CORE, &noCore) == 0 && setrlimit(RLIMIT_NOFILE, &files) == 0;
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || WIZARD_HAS_SANITIZER
  static_cast<void>(addressSpaceBytes);
#else
  const rlimit space{addressSpaceBytes, addressSpaceBytes};
  bounded = bounded && setrlimit(RLIMIT_AS, &space) == 0;
#endif
  return bounded;
}

}  // namespace platform
