/*
 * Sets up and tears down one end-to-end run. It makes a private temporary work folder holding home
 * and runtime folders, starts the demo service as a child process writing its port file, request
 * log and output there, and builds the environment for launching wizards inside that folder.
 * ServiceReady reports whether the port file appeared.
 */
#include "DemoRun.h"

#include <sys/stat.h>
#include <unistd.h>

#include "Polling.h"

namespace e2e {
namespace {

// The text after the last colon, so "host:8443" gives "8443"; with no colon, npos + 1 wraps to 0
// and the whole string is returned.
std::string PortOf(const std::string& hostAndPort) {
  return hostAndPort.substr(hostAndPort.rfind(':') + 1);
}

// mkdtemp fills in the XXXXXX in place; on failure the empty path makes the constructor skip all
// setup.
std::filesystem::path MakeWorkDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "wizard-e2e-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

}  // namespace

std::filesystem::path ShotDir() {
  const char* output = std::getenv("WIZARD_TEST_OUTPUT");
  // An empty WIZARD_TEST_OUTPUT counts as unset.
  const std::filesystem::path dir = output != nullptr && *output != '\0'
                                        ? std::filesystem::path(output) / "e2e"
                                        : std::filesystem::temp_directory_path() / "wizard-e2e";
  std::filesystem::create_directories(dir);
  return dir;
}

// requests_ can use work_ because work_ is declared first in the class.
DemoRun::DemoRun() : work_(MakeWorkDir()), requests_(work_ / "requests.jsonl") {
  if (work_.empty()) return;
  home_ = work_ / "home";
  runtime_ = work_ / "runtime";
  std::filesystem::create_directories(home_);
  std::filesystem::create_directories(runtime_);
  // The runtime folder is owner-only, as XDG_RUNTIME_DIR requires.
  chmod(runtime_.c_str(), 0700);

  const std::filesystem::path portFile = work_ / "port";
  service_ = std::make_unique<demodriver::ChildProcess>(
      std::vector<std::string>{DEMO_SERVICE_EXE, "--cert-dir",
                               std::filesystem::path(DEMO_CA_BUNDLE).parent_path().string(), "--port",
                               PortOf(DEMO_API_HOST), "--port-file", portFile.string(), "--request-log",
                               (work_ / "requests.jsonl").string(), "--lifetime-seconds", "300"},
      std::map<std::string, std::string>{}, (work_ / "service.log").string());
  // The wait also ends if the service exits early, and the final check separates that case from
  // readiness.
  serviceReady_ =
      service_->Started() &&
      demodriver::WaitUntil([&] { return std::filesystem::exists(portFile) || !service_->Running(); },
                            std::chrono::seconds(90)) &&
      std::filesystem::exists(portFile);
}

DemoRun::~DemoRun() {
  service_.reset();
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  if (!work_.empty()) std::filesystem::remove_all(work_, ec);
}

demodriver::WizardLaunch DemoRun::Wizard(const std::string& logName) const {
  // The desktop entry, the single-instance lock and the accessibility bus stay inside this run.
  return demodriver::WizardLaunch{{DEMO_WIZARD_EXE},
                                  {{"HOME", home_.string()},
                                   {"XDG_RUNTIME_DIR", runtime_.string()},
                                   {"XDG_CONFIG_HOME", (home_ / ".config").string()},
                                   {"GDK_BACKEND", "x11"},
                                   {"NO_AT_BRIDGE", "1"}},
                                  work_ / logName};
}

}  // namespace e2e
