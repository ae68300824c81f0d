#pragma once

#include <json/json.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "XWindows.h"

namespace e2e {

// One request as the demo service recorded it.
struct Request {
  std::string path;
  std::string body;
};

// The demo service on the demo build's fixed port, with its authority made where the demo build looks
// for it, and a private home and runtime folder for the wizards started here.
class DemoRun {
 public:
  DemoRun();
  ~DemoRun();

  bool ServiceReady() const { return serviceReady_; }
  const std::filesystem::path& Home() const { return home_; }
  const std::filesystem::path& WorkDir() const { return work_; }

  std::unique_ptr<ChildProcess> StartWizard(const std::string& logName);
  std::vector<Request> Requests() const;
  int CountRequests(const std::string& path) const;

  // The wizard's main window once it is shown, within `bound`.
  std::optional<XWindow> WaitForWindow(const std::string& resClass, std::chrono::milliseconds bound) const;

  // A click at a point of the window, in its layout's coordinates.
  static bool Click(unsigned long window, int x, int y);

 private:
  std::filesystem::path work_;
  std::filesystem::path home_;
  std::filesystem::path runtime_;
  std::filesystem::path requestLog_;
  std::unique_ptr<ChildProcess> service_;
  bool serviceReady_ = false;
};

// The folder for screenshots: WIZARD_TEST_OUTPUT/e2e, else a temporary folder.
std::filesystem::path ShotDir();

// The JSON of a request body; null when it is not JSON.
Json::Value ParseBody(const std::string& body);

}  // namespace e2e
