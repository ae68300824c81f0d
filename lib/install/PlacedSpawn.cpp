/*
 * Builds posix_spawn file actions and attributes from the placed descriptors, spawns the program
 * with this process's environment, and destroys both before returning.
 */
#include "install/PlacedSpawn.h"

#include <signal.h>
#include <spawn.h>

extern char** environ;

namespace install {

pid_t SpawnPlaced(const std::string& program, std::vector<std::string> arguments,
                  std::initializer_list<PlacedDescriptor> placed) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  for (const PlacedDescriptor& descriptor : placed)
    posix_spawn_file_actions_adddup2(&actions, descriptor.from, descriptor.to);
  sigset_t none;
  sigset_t all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::vector<char*> argv;
  // The arguments are taken by value so that data() gives the writable char* that argv needs.
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t child = -1;
  const int spawned = posix_spawn(&child, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // posix_spawn returns its error instead of setting errno; any nonzero result gives -1.
  return spawned == 0 ? child : -1;
}

}  // namespace install
