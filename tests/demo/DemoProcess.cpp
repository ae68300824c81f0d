/*
 * Runs the demo service as a child process and gives the tests access to the files it writes.
 * Start spawns it with posix_spawn, sends stdout and stderr to files in the test folder, and
 * passes port 0 and a port file. WaitForPort polls that file and WaitForExit polls for
 * termination. Both go through Reap, which records the exit only once, so later calls and the
 * destructor never wait on a pid that is already collected. Start must run first because it sets
 * folder_, and every file path is built from it. ReadFile, WriteFile and FreshTestFolder are the
 * file helpers the tests share.
 */
#include "DemoProcess.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace demo_test {

// A missing or unreadable file yields an empty string, so callers see "" rather than an error.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // Returns true only when the open, the write and the flush all leave the stream without errors;
  // a folder that does not exist makes it false.
  return static_cast<bool>(out.flush());
}

std::string FreshTestFolder() {
  const char* output = std::getenv("WIZARD_TEST_OUTPUT");
  const std::filesystem::path root = output != nullptr && *output != '\0'
                                         ? std::filesystem::path(output)
                                         : std::filesystem::temp_directory_path();
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  // Suite name plus test name gives each test its own folder; slashes in the name are replaced so
  // they do not create nested folders.
  std::string name = std::string(test->test_suite_name()) + "." + test->name();
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  const std::filesystem::path folder = root / "demo" / name;
  std::error_code ec;
  // Errors land in ec and are not checked; clearing the folder first means a rerun starts from an
  // empty folder.
  std::filesystem::remove_all(folder, ec);
  std::filesystem::create_directories(folder, ec);
  return folder.string();
}

DemoProcess::~DemoProcess() {
  // Only a started child that has not been reaped is killed; the blocking reap then collects it.
  if (pid_ > 0 && !exited_) {
    kill(pid_, SIGKILL);
    Reap(true);
  }
}

bool DemoProcess::Start(const std::string& folder, const std::vector<std::string>& extraArguments) {
  folder_ = folder;
  // With port 0 the service picks its own port, and the tests learn that port only from the port
  // file that WaitForPort reads.
  std::vector<std::string> arguments = {
      DEMO_SERVICE_EXE, "--cert-dir", folder + "/certs", "--port",        "0",
      "--port-file",    PortFile(),   "--request-log",   RequestLogFile()};
  arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
  std::vector<char*> argv;
  // argv holds pointers into `arguments`, so `arguments` must stay alive until posix_spawn
  // returns.
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, (folder + "/stdout.txt").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (folder + "/stderr.txt").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // On failure pid_ goes back to -1, so the destructor and Signal leave it alone.
  if (spawned != 0) pid_ = -1;
  return spawned == 0;
}

bool DemoProcess::Reap(bool block) {
  if (exited_) return true;
  int status = 0;
  // A non-blocking waitpid returns 0 while the child is still running, and Reap then returns
  // false.
  const pid_t done = waitpid(pid_, &status, block ? 0 : WNOHANG);
  if (done != pid_) return false;
  exited_ = true;
  // A child ended by a signal records -1, which keeps it apart from any real exit code.
  exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return true;
}

bool DemoProcess::WaitForPort(std::chrono::milliseconds bound) {
  bool ended = false;
  const bool found = PollUntil(
      [&] {
        const std::string text = ReadFile(PortFile());
        int port = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
        // The port counts only once the digits parse to a positive number, so an empty or
        // half-written file just leads to another poll.
        if (ec == std::errc() && end != text.data() && port > 0) {
          port_ = port;
          return true;
        }
        // If the process has already ended, polling stops early, and `ended` turns the result into
        // false.
        ended = Reap(false);
        return ended;
      },
      bound);
  return found && !ended;
}

std::optional<int> DemoProcess::WaitForExit(std::chrono::milliseconds bound) {
  // nullopt means the bound passed while the child was still running.
  if (!PollUntil([&] { return Reap(false); }, bound)) return std::nullopt;
  return exitCode_;
}

void DemoProcess::Signal(int signal) const {
  if (pid_ > 0 && !exited_) kill(pid_, signal);
}

std::string DemoProcess::BaseUrl() const {
  return "https://127.0.0.1:" + std::to_string(port_);
}
std::string DemoProcess::Stdout() const {
  return ReadFile(folder_ + "/stdout.txt");
}
std::string DemoProcess::Stderr() const {
  return ReadFile(folder_ + "/stderr.txt");
}

}  // namespace demo_test
