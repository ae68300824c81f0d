// The headless demo walk-through: drives the demo wizard on the X display of the environment against a
// running demo service, and saves a screenshot of each step.
//   demo-driver --wizard EXE --request-log FILE --screenshots DIR --work DIR
// Exit code 0 only when every step happened.

#include <cstring>
#include <iostream>
#include <map>
#include <string>

#include "WalkThrough.h"

namespace {

constexpr const char* kUsage =
    "usage: demo-driver --wizard EXE --request-log FILE --screenshots DIR --work DIR\n"
    "  --wizard       the demo wizard\n"
    "  --request-log  the running demo service's request log\n"
    "  --screenshots  where the screenshots go\n"
    "  --work         a folder for scratch images and the wizards' output\n";

int Usage(const std::string& fault) {
  std::cerr << "demo-driver: " << fault << "\n" << kUsage;
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::map<std::string, std::string> options;
  for (int i = 1; i < argc; i += 2) {
    const std::string name = argv[i];
    if (name == "-h" || name == "--help") {
      std::cout << kUsage;
      return 0;
    }
    if (name != "--wizard" && name != "--request-log" && name != "--screenshots" && name != "--work")
      return Usage("unknown option " + name);
    if (i + 1 >= argc || std::strlen(argv[i + 1]) == 0) return Usage(name + ": expected a value");
    options[name] = argv[i + 1];
  }
  for (const char* required : {"--wizard", "--request-log", "--screenshots", "--work"}) {
    if (options.count(required) == 0) return Usage(std::string("missing ") + required);
  }

  const demodriver::WalkResult result = demodriver::WalkThrough(
      {{options["--wizard"]}, options["--request-log"], options["--screenshots"], options["--work"]});
  std::cout << "screenshots:\n";
  for (const std::string& shot : result.shots) std::cout << "  " << shot << "\n";
  std::cout << result.shots.size() << " screenshots in " << options["--screenshots"] << "\n";
  if (!result.ok) {
    std::cerr << "demo-driver: " << result.failure << "\n";
    return 1;
  }
  return 0;
}
