#pragma once

#include <string>

namespace demo {

struct Options {
  std::string scenarioFile;
  std::string certFolder;
  std::string filesFolder;
  std::string portFile;
  std::string requestLog;
  int port = 0;
  int lifetimeSeconds = 600;
};

// Options, or the first fault of the command line; `help` when usage was asked for.
struct CommandLine {
  bool ok = false;
  bool help = false;
  std::string error;
  Options options;
};

// `defaultScenario` is used when no --scenario is given.
CommandLine ParseCommandLine(int argc, const char* const* argv, const std::string& defaultScenario);

const char* Usage();

}  // namespace demo
