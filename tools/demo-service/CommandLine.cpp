/*
 * Turns the demo service's arguments into Options. ParseCommandLine starts from the defaults and
 * the given default scenario, then reads name and value pairs. It returns at the first fault, with
 * its message in `error`, or when help is asked for. After the loop it requires --cert-dir and
 * fills in the files folder, and only then sets `ok`. ParseNumber reads the two numeric options
 * within their ranges.
 */
#include "CommandLine.h"

#include <charconv>
#include <string_view>

namespace demo {
namespace {

// The whole text must be a decimal number inside [lowest, highest]: "80x" fails because `end`
// stops early, and "+5", " 5" and values that overflow int fail in from_chars; on failure `out` is
// left unchanged.
bool ParseNumber(std::string_view text, int lowest, int highest, int& out) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < lowest || value > highest)
    return false;
  out = value;
  return true;
}

}  // namespace

const char* Usage() {
  return "usage: vellicor-demo-service --cert-dir DIR [options]\n"
         "  --cert-dir DIR           where the run's certificate authority is made (DIR/ca.pem)\n"
         "  --scenario FILE          what the service answers (default: the shipped default scenario)\n"
         "  --files-dir DIR          where the download files are made (default: <cert-dir>/files)\n"
         "  --port N                 port on 127.0.0.1; 0 picks a free one (default 0)\n"
         "  --port-file FILE         also write the chosen port into FILE\n"
         "  --request-log FILE       record every request as JSON lines into FILE\n"
         "  --lifetime-seconds N     stop after N seconds (default 600)\n"
         "The chosen port is the first line written to standard output.\n";
}

CommandLine ParseCommandLine(int argc, const char* const* argv, const std::string& defaultScenario) {
  CommandLine result;
  Options& options = result.options;
  options.scenarioFile = defaultScenario;
  // Every option takes a value, so `i` moves two places per option; help is recognised only in a
  // name position, so "--port --help" reads "--help" as the port and fails.
  for (int i = 1; i < argc; ++i) {
    const std::string_view name = argv[i];
    if (name == "--help" || name == "-h") {
      result.help = true;
      return result;
    }
    if (i + 1 >= argc) {
      result.error = std::string(name) + ": expected a value";
      return result;
    }
    const char* value = argv[++i];
    if (name == "--cert-dir") {
      options.certFolder = value;
    } else if (name == "--scenario") {
      options.scenarioFile = value;
    } else if (name == "--files-dir") {
      options.filesFolder = value;
    } else if (name == "--port-file") {
      options.portFile = value;
    } else if (name == "--request-log") {
      options.requestLog = value;
    } else if (name == "--port") {
      // A port of 0 is accepted; as the usage text says, the service then picks a free port.
      if (!ParseNumber(value, 0, 65535, options.port)) {
        result.error = "--port: expected a number from 0 to 65535";
        return result;
      }
    } else if (name == "--lifetime-seconds") {
      // 7 * 24 * 3600 = 604800 seconds, one week, is the longest lifetime accepted.
      if (!ParseNumber(value, 1, 7 * 24 * 3600, options.lifetimeSeconds)) {
        result.error = "--lifetime-seconds: expected a number from 1 to 604800";
        return result;
      }
    } else {
      result.error = std::string(name) + ": unknown option";
      return result;
    }
  }
  // This check comes after the loop so --cert-dir can appear anywhere; an empty value counts as
  // missing.
  if (options.certFolder.empty()) {
    result.error = "--cert-dir: missing";
    return result;
  }
  // For example, "--cert-dir /tmp/run" gives /tmp/run/files; an explicit empty --files-dir also
  // gets this default.
  if (options.filesFolder.empty()) options.filesFolder = options.certFolder + "/files";
  result.ok = true;
  return result;
}

}  // namespace demo
