#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "ChildProcess.h"
#include "DemoWizard.h"
#include "ServiceRequests.h"

namespace e2e {

// The demo service on the demo build's fixed port, with its authority made where the demo build looks
// for it, and a private home and runtime folder for the wizards started here.
class DemoRun {
 public:
  DemoRun();
  ~DemoRun();

  bool ServiceReady() const { return serviceReady_; }
  const std::filesystem::path& Home() const { return home_; }
  const std::filesystem::path& WorkDir() const { return work_; }
  const demodriver::ServiceRequests& Requests() const { return requests_; }

  // The demo wizard in this run's home, its output in logName.
  demodriver::WizardLaunch Wizard(const std::string& logName) const;

 private:
  std::filesystem::path work_;
  std::filesystem::path home_;
  std::filesystem::path runtime_;
  demodriver::ServiceRequests requests_;
  std::unique_ptr<demodriver::ChildProcess> service_;
  bool serviceReady_ = false;
};

// The folder for screenshots: WIZARD_TEST_OUTPUT/e2e, else a temporary folder.
std::filesystem::path ShotDir();

}  // namespace e2e
