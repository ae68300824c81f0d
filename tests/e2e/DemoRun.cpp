#include "DemoRun.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "Polling.h"

namespace e2e {
namespace {

std::string PortOf(const std::string& hostAndPort) {
  return hostAndPort.substr(hostAndPort.rfind(':') + 1);
}

}  // namespace

std::filesystem::path ShotDir() {
  const char* output = std::getenv("WIZARD_TEST_OUTPUT");
  const std::filesystem::path dir = output != nullptr && *output != '\0'
                                        ? std::filesystem::path(output) / "e2e"
                                        : std::filesystem::temp_directory_path() / "wizard-e2e";
  std::filesystem::create_directories(dir);
  return dir;
}

Json::Value ParseBody(const std::string& body) {
  Json::Value value;
  Json::CharReaderBuilder builder;
  std::string errors;
  std::istringstream in(body);
  if (!Json::parseFromStream(builder, in, &value, &errors)) return Json::Value();
  return value;
}

DemoRun::DemoRun() {
  std::string pattern = (std::filesystem::temp_directory_path() / "wizard-e2e-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return;
  work_ = pattern;
  home_ = work_ / "home";
  runtime_ = work_ / "runtime";
  requestLog_ = work_ / "requests.jsonl";
  std::filesystem::create_directories(home_);
  std::filesystem::create_directories(runtime_);
  chmod(runtime_.c_str(), 0700);

  const std::filesystem::path portFile = work_ / "port";
  service_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{DEMO_SERVICE_EXE, "--cert-dir",
                               std::filesystem::path(DEMO_CA_BUNDLE).parent_path().string(), "--port",
                               PortOf(DEMO_API_HOST), "--port-file", portFile.string(), "--request-log",
                               requestLog_.string(), "--lifetime-seconds", "300"},
      std::map<std::string, std::string>{}, (work_ / "service.log").string());
  serviceReady_ = service_->Started() &&
                  WaitUntil([&] { return std::filesystem::exists(portFile) || !service_->Running(); },
                            std::chrono::seconds(90)) &&
                  std::filesystem::exists(portFile);
}

DemoRun::~DemoRun() {
  service_.reset();
  std::error_code ec;
  if (!work_.empty()) std::filesystem::remove_all(work_, ec);
}

std::unique_ptr<ChildProcess> DemoRun::StartWizard(const std::string& logName) {
  // The desktop entry, the single-instance lock and the accessibility bus stay inside this run.
  const std::map<std::string, std::string> env{{"HOME", home_.string()},
                                               {"XDG_RUNTIME_DIR", runtime_.string()},
                                               {"XDG_CONFIG_HOME", (home_ / ".config").string()},
                                               {"GDK_BACKEND", "x11"},
                                               {"NO_AT_BRIDGE", "1"}};
  return std::make_unique<ChildProcess>(std::vector<std::string>{DEMO_WIZARD_EXE}, env,
                                        (work_ / logName).string());
}

std::vector<Request> DemoRun::Requests() const {
  std::vector<Request> out;
  std::ifstream in(requestLog_);
  std::string line;
  while (std::getline(in, line)) {
    const Json::Value entry = ParseBody(line);
    if (!entry.isObject()) continue;
    out.push_back({entry.get("path", "").asString(), entry.get("body", "").asString()});
  }
  return out;
}

int DemoRun::CountRequests(const std::string& path) const {
  int count = 0;
  for (const Request& request : Requests()) count += request.path == path ? 1 : 0;
  return count;
}

std::optional<XWindow> DemoRun::WaitForWindow(const std::string& resClass,
                                              std::chrono::milliseconds bound) const {
  std::optional<XWindow> found;
  WaitUntil(
      [&] {
        const auto windows = ViewableWindowsOfClass(resClass);
        if (!windows.empty()) found = windows.front();
        return found.has_value();
      },
      bound);
  return found;
}

bool DemoRun::Click(unsigned long window, int x, int y) {
  const bool clicked = RunTool({"xdotool", "mousemove", "--window", std::to_string(window), std::to_string(x),
                                std::to_string(y), "click", "1"})
                           .has_value();
  // The pointer then rests outside every control, so no hot image hides a normal one in later checks.
  return RunTool({"xdotool", "mousemove", "1", "1"}).has_value() && clicked;
}

}  // namespace e2e
