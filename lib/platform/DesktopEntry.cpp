/*
 * Finds the user's desktop folder from HOME, XDG_CONFIG_HOME and the user-dirs file, and writes a
 * launcher entry into it. WriteDesktopEntry escapes the executable into an Exec value first. It
 * then resolves and creates the folder, writes the entry to a hidden temporary file and renames it
 * onto the target, so a reader sees either the old entry or the whole new one.
 */
#include "platform/DesktopEntry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <system_error>

namespace platform {
namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// Reads XDG_DESKTOP_DIR="$HOME/..." or an absolute path from a user-dirs.dirs file.
std::filesystem::path DesktopFromUserDirs(const std::filesystem::path& file, const std::string& home) {
  std::ifstream in(file);
  std::string line;
  const std::string key = "XDG_DESKTOP_DIR=\"";
  while (std::getline(in, line)) {
    // A line must start with the key and end with its own closing quote:
    // XDG_DESKTOP_DIR="$HOME/Desktop" gives $HOME/Desktop.
    if (line.rfind(key, 0) != 0 || line.size() < key.size() + 1 || line.back() != '"') continue;
    std::string value = line.substr(key.size(), line.size() - key.size() - 1);
    // "$HOME/Work" becomes HOME followed by "/Work"; a value that is neither this nor absolute is
    // skipped, and the next line is tried.
    if (value.rfind("$HOME", 0) == 0) return home + value.substr(5);
    if (!value.empty() && value.front() == '/') return value;
  }
  return {};
}

bool WriteFile(const std::filesystem::path& path, const std::string& content) {
  // O_NOFOLLOW makes open fail on a link at the temporary name instead of writing through it.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0755);
  if (fd < 0) return false;
  std::size_t written = 0;
  while (written < content.size()) {
    const ssize_t n = write(fd, content.data() + written, content.size() - written);
    // A failed or empty write ends the loop; the size check below then reports it.
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  // The umask may have taken the executable bits away; the desktop wants them.
  const bool ok = written == content.size() && fchmod(fd, 0755) == 0;
  return close(fd) == 0 && ok;
}

}  // namespace

std::filesystem::path DesktopFolder() {
  const std::string home = Env("HOME");
  if (home.empty()) return {};
  std::string config = Env("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is ignored.
  if (config.empty() || config.front() != '/') config = home + "/.config";
  std::filesystem::path desktop = DesktopFromUserDirs(std::filesystem::path(config) / "user-dirs.dirs", home);
  return desktop.empty() ? std::filesystem::path(home) / "Desktop" : desktop;
}

std::string DesktopExecValue(const std::string& executable) {
  std::string value = "\"";
  for (const char c : executable) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return {};
    switch (c) {
      // Inside quotes these four take a backslash; the desktop-entry format then doubles each backslash.
      case '"':
      case '`':
      case '$':
        // A $ is written as two backslashes and $: the format turns them into \$, and the quoting
        // into a plain $.
        value += "\\\\";
        value += c;
        break;
      case '\\':
        // A backslash becomes four, for the same two layers.
        value += "\\\\\\\\";
        break;
      case '%':
        // In Exec a % starts a field code; %% stands for one percent sign.
        value += "%%";
        break;
      default:
        value += c;
    }
  }
  return value + "\"";
}

bool WriteDesktopEntry(const std::string& name, const std::filesystem::path& executable) {
  const std::string exec = DesktopExecValue(executable.string());
  const std::filesystem::path folder = DesktopFolder();
  if (exec.empty() || folder.empty()) return false;
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return false;
  const std::string content = "[Desktop Entry]\nType=Application\nVersion=1.0\nName=" + name +
                              "\nExec=" + exec + "\nTerminal=false\nCategories=Game;\n";
  const std::filesystem::path target = folder / (name + ".desktop");
  // The process id keeps two writers apart; the leading dot keeps the half-written file out of
  // view.
  const std::filesystem::path temporary = folder / ("." + name + ".desktop." + std::to_string(getpid()));
  if (!WriteFile(temporary, content)) {
    std::filesystem::remove(temporary, error);
    return false;
  }
  std::filesystem::rename(temporary, target, error);
  if (!error) return true;
  std::filesystem::remove(temporary, error);
  return false;
}

}  // namespace platform
