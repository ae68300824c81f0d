// The extraction and zygote modes of the wizard's executable on their own: the program that tests which
// extract as the install page does name as the extraction program. With WIZARD_TEST_CHILD_CRASH set it
// crashes as its extraction starts, as a fault in the archive reader would.
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "install/ExtractionChild.h"
#include "install/ExtractionZygote.h"

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], install::kExtractionArgument) == 0 &&
      std::getenv("WIZARD_TEST_CHILD_CRASH") != nullptr) {
    std::raise(SIGSEGV);
  }
  if (const std::optional<int> served = install::RunExtractionZygoteIfAsked(argc, argv)) return *served;
  return install::RunExtractionModeIfAsked(argc, argv).value_or(2);
}
