#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "polling/PollUntil.h"

namespace demo_test {

using polling::PollUntil;

// The demo service as a real child process, its files in a folder of its own:
// certs/ (authority, server certificate, download files), port, requests.jsonl, stdout.txt, stderr.txt.
class DemoProcess {
 public:
  DemoProcess() = default;
  DemoProcess(const DemoProcess&) = delete;
  DemoProcess& operator=(const DemoProcess&) = delete;
  // A process still running is killed and reaped.
  ~DemoProcess();

  // Starts the service with --cert-dir, --port 0, --port-file and --request-log in `folder`, followed by
  // `extraArguments`.
  bool Start(const std::string& folder, const std::vector<std::string>& extraArguments);
  // Waits for the port file; false when it does not appear in time or the process ends first.
  bool WaitForPort(std::chrono::milliseconds bound = std::chrono::seconds(30));
  // The exit code once the process has ended by itself within `bound`; -1 when a signal ended it.
  std::optional<int> WaitForExit(std::chrono::milliseconds bound = std::chrono::seconds(30));
  void Signal(int signal) const;

  int Port() const { return port_; }
  std::string BaseUrl() const;
  std::string CaFile() const { return folder_ + "/certs/ca.pem"; }
  std::string FilesFolder() const { return folder_ + "/certs/files"; }
  std::string RequestLogFile() const { return folder_ + "/requests.jsonl"; }
  std::string PortFile() const { return folder_ + "/port"; }
  std::string Stdout() const;
  std::string Stderr() const;

 private:
  bool Reap(bool block);

  std::string folder_;
  pid_t pid_ = -1;
  int exitCode_ = 0;
  bool exited_ = false;
  int port_ = 0;
};

// A fresh, empty folder for one test under $WIZARD_TEST_OUTPUT (else the system's temp folder).
std::string FreshTestFolder();

std::string ReadFile(const std::string& path);
bool WriteFile(const std::string& path, const std::string& text);

}  // namespace demo_test
