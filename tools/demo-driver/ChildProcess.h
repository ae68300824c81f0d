#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace demodriver {

// A program started without a shell, with extra environment variables; ended with SIGTERM (then
// SIGKILL) when the object goes and it still runs.
class ChildProcess {
 public:
  ChildProcess(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env = {},
               const std::string& outputFile = {});
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const { return pid_ > 0; }
  // The exit code once the process has ended within `bound`; empty if it still runs or died by a signal.
  std::optional<int> WaitForExit(std::chrono::milliseconds bound);
  // The signal that ended the process within `bound`; empty if it still runs or exited.
  std::optional<int> WaitForSignal(std::chrono::milliseconds bound);
  // Sends `signal` to the process; false once it has ended.
  bool Signal(int signal);
  bool Running();
  void Stop();

 private:
  pid_t pid_ = -1;
  bool reaped_ = false;
  int status_ = 0;
};

// Runs a program to its end (at most `bound`) and returns its standard output; empty on failure.
std::optional<std::string> RunTool(const std::vector<std::string>& argv,
                                   std::chrono::milliseconds bound = std::chrono::seconds(60));

}  // namespace demodriver
