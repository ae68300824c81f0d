#pragma once

#include <sys/types.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace install {

// A descriptor of the parent's and the number the started program finds it under.
struct PlacedDescriptor {
  int from;
  int to;
};

// Starts `program` with `arguments` (the first one its own name) and the descriptors `placed` at their
// numbers; it also holds those of the parent's that are not close-on-exec. The wizard's signal settings
// are not the program's: nothing is blocked and every signal is at its default. Each `from` must lie above
// every `to` (AboveChildDescriptors). The program's process id, or -1 when it could not be started.
pid_t SpawnPlaced(const std::string& program, std::vector<std::string> arguments,
                  std::initializer_list<PlacedDescriptor> placed);

}  // namespace install
