/*
 * Runs a local HTTPS demo service until it is signalled or its lifetime ends. It parses the
 * command line, taking the default scenario from beside the executable. It loads the scenario,
 * blocks the stop signals, makes a fresh certificate authority and the download files, and opens
 * the request log. It then starts the server, prints and optionally writes the bound port, and
 * waits. Bad command lines and scenarios exit with kExitBadInput; any later setup failure exits
 * with kExitFailure.
 */
#include "CommandLine.h"
#include "DemoFiles.h"
#include "DemoServer.h"
#include "LoopbackCertificates.h"
#include "RequestLog.h"
#include "ScenarioLoader.h"

#include <pthread.h>
#include <signal.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitBadInput = 2;

int Fail(int code, const std::string& message) {
  std::cerr << "vellicor-demo-service: " << message << "\n";
  return code;
}

// libarchive writes non-ASCII entry names only under a UTF-8 character type.
void UseUtf8CharacterType() {
  const char* current = std::setlocale(LC_CTYPE, "");
  const bool utf8 = current != nullptr &&
                    (std::strstr(current, "UTF-8") != nullptr || std::strstr(current, "utf8") != nullptr);
  // If C.UTF-8 is not available, setlocale returns null and the character type stays as the
  // environment set it.
  if (!utf8) std::setlocale(LC_CTYPE, "C.UTF-8");
}

// Written under a temporary name and renamed, so a reader polling for the file never sees half a number.
bool WritePortFile(const std::string& path, int port) {
  // The partial file sits in the same folder as the target, so the rename stays within one file
  // system.
  const std::string partial = path + ".part";
  {
    std::ofstream out(partial, std::ios::trunc);
    out << port << "\n";
    // The flush reports a failed write; the stream then closes at the end of this block, before
    // the rename.
    if (!out.flush()) return false;
  }
  std::error_code ec;
  std::filesystem::rename(partial, path, ec);
  return !ec;
}

// Waits for SIGTERM or SIGINT (blocked in every thread, so they queue here) or for the end of the lifetime.
void WaitForStop(const sigset_t& signals, int lifetimeSeconds) {
  // The deadline is fixed once, so retries after EINTR do not stretch the lifetime.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(lifetimeSeconds);
  while (true) {
    const auto left = deadline - std::chrono::steady_clock::now();
    if (left <= std::chrono::nanoseconds(0)) return;
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
    // Splits the remaining time into whole seconds and nanoseconds, so 2.5 s left gives {2,
    // 500000000}.
    const timespec timeout{static_cast<time_t>(seconds.count()),
                           static_cast<long>(std::chrono::nanoseconds(left - seconds).count())};
    const int received = sigtimedwait(&signals, nullptr, &timeout);
    if (received == SIGTERM || received == SIGINT) return;
    // EAGAIN means the timeout ran out, and the next pass sees the deadline has passed. EINTR
    // retries the wait. Any other error stops waiting.
    if (received < 0 && errno != EINTR && errno != EAGAIN) return;
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::error_code exeError;
  // If the link cannot be read, the path is empty and the default becomes "scenarios/default.json"
  // relative to the working folder.
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", exeError);
  const std::string defaultScenario = (executable.parent_path() / "scenarios" / "default.json").string();
  const demo::CommandLine commandLine = demo::ParseCommandLine(argc, argv, defaultScenario);
  if (commandLine.help) {
    std::cout << demo::Usage();
    return 0;
  }
  if (!commandLine.ok) return Fail(kExitBadInput, commandLine.error + "\n" + demo::Usage());
  const demo::Options& options = commandLine.options;

  const demo::ScenarioResult loaded = demo::LoadScenario(options.scenarioFile);
  if (!loaded.scenario) return Fail(kExitBadInput, options.scenarioFile + ": " + loaded.error);
  const demo::Scenario& scenario = *loaded.scenario;

  // The server's threads inherit this mask, so the two signals only ever reach WaitForStop.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  // This must happen before the server starts its threads, or those threads would not inherit the
  // blocked mask.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  // A client that hangs up mid-answer must end that answer, not the service.
  signal(SIGPIPE, SIG_IGN);
  UseUtf8CharacterType();

  std::error_code ec;
  std::filesystem::create_directories(options.certFolder, ec);
  if (ec) return Fail(kExitFailure, options.certFolder + ": cannot create the folder: " + ec.message());
  const auto certificates = tls::MakeLoopbackCertificates(options.certFolder);
  if (!certificates)
    return Fail(kExitFailure, options.certFolder + ": cannot make the certificate authority");

  const demo::MadeFiles files = demo::MakeDownloadFiles(scenario.files, options.filesFolder);
  if (!files.ok) return Fail(kExitFailure, files.error);

  demo::RequestLog log;
  if (!options.requestLog.empty() && !log.Open(options.requestLog)) {
    return Fail(kExitFailure, options.requestLog + ": cannot be written");
  }

  demo::DemoServer server(scenario, files.files, log);
  std::string error;
  const int port =
      server.Start(certificates->serverCertFile, certificates->serverKeyFile, options.port, error);
  if (port == 0) return Fail(kExitFailure, error);

  // The bare port goes first on a line of its own, ahead of the human-readable line.
  std::cout << port << std::endl;
  std::cout << "serving https://127.0.0.1:" << port << " for " << options.lifetimeSeconds
            << " s; certificate authority " << certificates->caCertFile << std::endl;
  if (!options.portFile.empty() && !WritePortFile(options.portFile, port)) {
    // The server is already running here, so it is stopped before the failure exit.
    server.Stop();
    return Fail(kExitFailure, options.portFile + ": cannot be written");
  }

  WaitForStop(stopSignals, options.lifetimeSeconds);
  server.Stop();
  return 0;
}
