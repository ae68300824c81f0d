#pragma once

// What a process that reads hostile input gives up before it reads it: where it may write, the network,
// starting programs, and unbounded memory, descriptors and core files. Each step is for the calling
// process (and its threads and children) for the rest of its life; none can be undone.

namespace platform {

// Where the kernel has Landlock (ABI 2 or later: Linux 5.19), writing, creating, renaming and removing are
// allowed only beneath `folder` (a descriptor of it) and nowhere else; reading stays open. False, with
// nothing changed, when the kernel has no such Landlock: then the caller's own checks stand alone.
bool ConfineWritesBeneath(int folder);

// No network sockets, no io_uring and no execve or execveat for this process from now on (a seccomp filter
// that answers them with EPERM). False when the filter could not be installed.
bool ForbidNetworkAndPrograms();

// Bounds on address space (`addressSpaceBytes`; left unbounded under a sanitizer, whose shadow memory
// alone is larger), open descriptors (`openFiles`) and no core files. False when a bound could not be set.
bool BoundResources(unsigned long long addressSpaceBytes, unsigned long openFiles);

}  // namespace platform
