/*
 * Starts Orca in a home, runtime and XDG data tree of its own under the given folder, then answers
 * every question by re-reading the speech log from its start. The constructor builds the folders,
 * copies the customization script into Orca's data folder and starts the process. Only after that
 * does it wait for the first utterance that marks readiness. Spoken parses the whole log on each
 * call, so each wait polls by reading it again and scanning from an index. Indices count from the
 * log's first line, so an index taken from Count before an action marks where that action's speech
 * begins.
 */
#include "OrcaRun.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <map>

#include "Polling.h"

namespace e2e {
namespace {

// The speech log's line back to the utterance: "\n" is a line break, "\\" a backslash.
std::string Unescape(const std::string& line) {
  // Each backslash takes the next character as it stands, except that 'n' becomes a line break:
  // "a\nb" gives a, line break, b, and "\x" gives "x". A backslash at the very end has no next
  // character and is copied as it is.
  std::string text;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\\' && i + 1 < line.size()) {
      ++i;
      text += line[i] == 'n' ? '\n' : line[i];
    } else {
      text += line[i];
    }
  }
  return text;
}

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

OrcaRun::OrcaRun(const std::filesystem::path& dir)
    : speechLog_(dir / "speech.log"), output_(dir / "orca.log") {
  const std::filesystem::path home = dir / "home";
  const std::filesystem::path runtime = dir / "runtime";
  const std::filesystem::path data = home / ".local" / "share";
  std::error_code ec;
  std::filesystem::create_directories(data / "orca", ec);
  std::filesystem::create_directories(runtime, ec);
  // The XDG base directory specification requires the runtime folder to be accessible by its owner
  // alone.
  chmod(runtime.c_str(), 0700);
  // Any failure here returns with orca_ null, which leaves ready_ false.
  if (ec || !std::filesystem::copy_file(ORCA_CUSTOMIZATIONS, data / "orca" / "orca-customizations.py", ec))
    return;
  orca_ = std::make_unique<demodriver::ChildProcess>(
      std::vector<std::string>{"/usr/bin/orca"},
      std::map<std::string, std::string>{{"HOME", home.string()},
                                         {"XDG_RUNTIME_DIR", runtime.string()},
                                         {"XDG_DATA_HOME", data.string()},
                                         {"XDG_CONFIG_HOME", (home / ".config").string()},
                                         {"XDG_CACHE_HOME", (home / ".cache").string()},
                                         {"ORCA_SPEECH_LOG", speechLog_.string()}},
      output_.string());
  // Orca says so once it listens to the desktop's events.
  ready_ = orca_->Started() && WaitToSay(0, "Screen reader on.", std::chrono::seconds(60)).has_value();
}

OrcaRun::~OrcaRun() = default;

std::string OrcaRun::Output() const {
  return ReadAll(output_);
}

std::vector<std::string> OrcaRun::Spoken() const {
  std::vector<std::string> spoken;
  std::ifstream in(speechLog_);
  // A line still being written has no line end yet: it counts once it is whole.
  std::string line;
  while (std::getline(in, line)) {
    // A last line that ends with its line break does not set eof, so it is kept.
    if (in.eof()) break;
    spoken.push_back(Unescape(line));
  }
  return spoken;
}

std::optional<std::size_t> OrcaRun::WaitFor(std::size_t from,
                                            const std::function<bool(const std::string&)>& heard,
                                            std::chrono::seconds bound) const {
  // Declared outside the polled lambda so that a match survives the poll that finds it. The loop's
  // guard also stops the scan at the first match. When from is at or past the end, nothing is
  // scanned.
  std::optional<std::size_t> found;
  demodriver::WaitUntil(
      [&] {
        const std::vector<std::string> spoken = Spoken();
        for (std::size_t i = from; i < spoken.size() && !found; ++i) {
          if (heard(spoken[i])) found = i;
        }
        return found.has_value();
      },
      bound);
  return found;
}

std::optional<std::size_t> OrcaRun::WaitToSay(std::size_t from, const std::string& text,
                                              std::chrono::seconds bound) const {
  return WaitFor(
      from, [&](const std::string& said) { return said == text; }, bound);
}

bool OrcaRun::WaitToSayInOrder(std::size_t from, const std::vector<std::string>& texts,
                               std::chrono::seconds bound) const {
  // Matches texts as a subsequence, each utterance advancing at most one step. Traced: texts {A,
  // B} against A, C, B gives next 0→1 at A, skips C, reaches 2 at B, so the wait succeeds. {A, A}
  // needs A said twice, and empty texts succeed at once.
  return demodriver::WaitUntil(
      [&] {
        std::size_t next = 0;
        const std::vector<std::string> spoken = Spoken();
        for (std::size_t i = from; i < spoken.size() && next < texts.size(); ++i) {
          if (spoken[i] == texts[next]) ++next;
        }
        return next == texts.size();
      },
      bound);
}

std::string OrcaRun::Transcript(std::size_t from) const {
  const std::vector<std::string> spoken = Spoken();
  std::string text;
  for (std::size_t i = from; i < spoken.size(); ++i)
    text += "  [" + std::to_string(i) + "] " + spoken[i] + "\n";
  return text;
}

}  // namespace e2e
