#pragma once

namespace platform {

// Closes every descriptor from `first` up, so that a process started or forked by the wizard holds only
// what it was given. Async-signal-safe.
void CloseDescriptorsFrom(int first);

// Marks every descriptor from `first` up close-on-exec. Async-signal-safe, for a child of a threaded
// process between fork and exec.
void CloseOnExecFrom(int first);

}  // namespace platform
