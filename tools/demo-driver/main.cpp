// The headless demo walk-through: drives the demo wizard on the X display of the environment, in its
// (temporary) $HOME, against a running demo service, and saves a screenshot of each step.
//   demo-driver --wizard EXE --request-log FILE --service-files DIR --screenshots DIR --work DIR
// Exit code 0 only when every step happened.

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <string>

#include "WalkThrough.h"

namespace {

// Printed to standard output for -h or --help, and to standard error after each command-line
// fault.
constexpr const char* kUsage =
    "usage: demo-driver --wizard EXE --request-log FILE --service-files DIR --screenshots DIR --work DIR\n"
    "  --wizard         the demo wizard\n"
    "  --request-log    the running demo service's request log\n"
    "  --service-files  the folder of the files the service serves\n"
    "  --screenshots    where the screenshots go\n"
    "  --work           a folder for scratch files and the wizards' output\n"
    "The wizards run in $HOME, which should be a temporary one.\n";

// Exit code 2 tells a command-line fault apart from 1, a failed walk.
int Usage(const std::string& fault) {
  std::cerr << "demo-driver: " << fault << "\n" << kUsage;
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::map<std::string, std::string> options;
  // Arguments are read as name and value pairs, two at a time; a repeated option keeps its last
  // value, and -h in any name position exits 0 before the other checks.
  for (int i = 1; i < argc; i += 2) {
    const std::string name = argv[i];
    if (name == "-h" || name == "--help") {
      std::cout << kUsage;
      return 0;
    }
    if (name != "--wizard" && name != "--request-log" && name != "--service-files" &&
        name != "--screenshots" && name != "--work")
      return Usage("unknown option " + name);
    // A final "--work" with nothing after it, or an empty value, stops with "--work: expected a
    // value".
    if (i + 1 >= argc || std::strlen(argv[i + 1]) == 0) return Usage(name + ": expected a value");
    options[name] = argv[i + 1];
  }
  for (const char* required : {"--wizard", "--request-log", "--service-files", "--screenshots", "--work"}) {
    if (options.count(required) == 0) return Usage(std::string("missing ") + required);
  }
  // Only an absolute $HOME is accepted, because the wizards run there.
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') return Usage("HOME must name a folder");

  // The brace list follows the order of the WalkOptions fields; the wizard command is a list with
  // one element.
  const demodriver::WalkResult result = demodriver::WalkThrough({{options["--wizard"]},
                                                                 options["--request-log"],
                                                                 options["--service-files"],
                                                                 home,
                                                                 options["--screenshots"],
                                                                 options["--work"]});
  // The screenshots are listed even when the walk fails, so a partial run still shows what was
  // taken.
  std::cout << "screenshots:\n";
  for (const std::string& shot : result.shots) std::cout << "  " << shot << "\n";
  std::cout << result.shots.size() << " screenshots in " << options["--screenshots"] << "\n";
  if (!result.ok) {
    std::cerr << "demo-driver: " << result.failure << "\n";
    return 1;
  }
  return 0;
}
