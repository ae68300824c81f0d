// The extraction mode of the wizard's executable on its own: the child that tests which extract as the
// install page does name as the extraction program. With WIZARD_TEST_CHILD_CRASH set it crashes as its
// extraction starts, as a fault in the archive reader would.
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "install/ExtractionChild.h"

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], install::kExtractionArgument) == 0 &&
      std::getenv("WIZARD_TEST_CHILD_CRASH") != nullptr) {
    std::raise(SIGSEGV);
  }
  return install::RunExtractionModeIfAsked(argc, argv).value_or(2);
}
