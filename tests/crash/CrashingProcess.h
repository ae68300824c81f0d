#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace crashtest {

// How a process ended.
struct Ending {
  bool ended = false;  // false: still running when the bound passed (it was then killed)
  bool bySignal = false;
  int signal = 0;
  int exitCode = 0;
};

// Runs `argv` with `extraEnv` added to this process's environment, in `workDir`, without core files, and
// waits at most `bound` for its end.
Ending RunToEnd(const std::vector<std::string>& argv, const std::map<std::string, std::string>& extraEnv,
                const std::filesystem::path& workDir, std::chrono::milliseconds bound);

// Makes this process the reaper of its descendants' orphans, so a reporter left behind by a crashed
// process would show up as a child of the test.
bool AdoptOrphans();

// True when this process has no child left, running or ended.
bool NoChildLeft();

}  // namespace crashtest
