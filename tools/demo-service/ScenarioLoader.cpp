/*
 * Turns scenario JSON text into a Scenario, checking every field on the way. LoadScenario reads
 * the file and passes the text to ParseScenario, which parses it in jsoncpp's strict mode and
 * hands the tree to ReadScenario. ReadScenario walks the catalogue, files and versions through the
 * Read* helpers, which all report through one Reader. The Reader keeps only the first fault, as
 * "<field path>: <what>", and every helper returns false on a fault, so the walk stops at once.
 * Files are read before versions so that each version's file name can be checked against them.
 */
#include "ScenarioLoader.h"

#include "Utf8.h"

#include <json/json.h>

#include <fstream>
#include <initializer_list>
#include <limits>
#include <memory>
#include <set>
#include <sstream>
#include <string_view>

namespace demo {
namespace {

// Upper bounds a scenario may ask for: one entry's filler size (256 MiB), the download speed, the
// pending checks per order, and the bytes of one file name.
constexpr std::uint64_t kMaxEntrySize = 256ull * 1024 * 1024;
constexpr std::uint64_t kMaxBytesPerSecond = 1000ull * 1000 * 1000;
constexpr int kMaxPendingPolls = 10000;
constexpr std::size_t kMaxFileNameBytes = 200;

// Builds the dotted field path used in faults; the root's path is empty, so its members appear
// bare, e.g. Member("", "files") is "files" and Member("files[0]", "name") is "files[0].name".
std::string Member(const std::string& parent, const char* key) {
  return parent.empty() ? std::string(key) : parent + "." + key;
}

// e.g. Element("versions", 1) gives "versions[1]".
std::string Element(const std::string& parent, Json::ArrayIndex index) {
  return parent + "[" + std::to_string(index) + "]";
}

// Refuses bytes 0x00 to 0x1F and DEL; the unsigned cast lets bytes of 0x80 and up, as in UTF-8
// sequences, pass.
bool HasControlCharacter(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
  }
  return false;
}

// A file name that lands directly in the folder it is saved to, on Linux and on Windows alike.
bool IsPlainFileName(std::string_view name) {
  // Empty names, "." and "..", and names over 200 bytes are refused, and so is any '/', '\\' or
  // ':'.
  if (name.empty() || name == "." || name == ".." || name.size() > kMaxFileNameBytes) return false;
  if (HasControlCharacter(name)) return false;
  return name.find_first_of("/\\:") == std::string_view::npos;
}

// A relative path of plain names joined by "/", so an entry can never leave the folder it is extracted to.
bool IsSafeEntryPath(std::string_view path) {
  // Splits at each '/' and checks every part as a plain name, so a leading, trailing or doubled
  // slash yields an empty part and fails; e.g. "a/b.txt" passes, while "a//b" and "../x" do not.
  if (path.empty()) return false;
  std::size_t start = 0;
  while (true) {
    const std::size_t slash = path.find('/', start);
    const std::string_view part =
        path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (!IsPlainFileName(part)) return false;
    if (slash == std::string_view::npos) return true;
    start = slash + 1;
  }
}

bool IsWebUrl(std::string_view url) {
  for (std::string_view scheme : {std::string_view("http://"), std::string_view("https://")}) {
    if (url.size() > scheme.size() && url.substr(0, scheme.size()) == scheme) {
      return !HasControlCharacter(url) && url.find(' ') == std::string_view::npos;
    }
  }
  return false;
}

// Reads one JSON document into a Scenario, stopping at the first fault it meets.
class Reader {
 public:
  // Keeps only the first fault, so a later Fail cannot overwrite the one that stopped the walk; it
  // always returns false so callers can return it directly.
  bool Fail(const std::string& field, const std::string& what) {
    if (error_.empty()) error_ = field + ": " + what;
    return false;
  }
  const std::string& Error() const { return error_; }

  // Refuses a non-object and any member not in `allowed`, so a misspelt key is reported rather
  // than ignored; the root, whose path is empty, is named "scenario".
  bool Object(const Json::Value& value, const std::string& field,
              std::initializer_list<const char*> allowed) {
    if (!value.isObject()) return Fail(field.empty() ? "scenario" : field, "expected an object");
    for (const std::string& name : value.getMemberNames()) {
      bool known = false;
      for (const char* key : allowed) known = known || name == key;
      if (!known) return Fail(Member(field, name.c_str()), "unknown member");
    }
    return true;
  }

  // A member that is left out reads as null and is reported "missing"; on success `out` points
  // into `parent`.
  bool Array(const Json::Value& parent, const std::string& field, const char* key, const Json::Value*& out) {
    const Json::Value& value = parent[key];
    if (!value.isArray()) return Fail(Member(field, key), value.isNull() ? "missing" : "expected an array");
    out = &value;
    return true;
  }

  // An optional member that is left out keeps `out` at its default; a number outside [lowest,
  // highest] is refused, with the range in the message.
  bool Int(const Json::Value& parent, const std::string& field, const char* key, bool required, int lowest,
           int highest, int& out) {
    const Json::Value& value = parent[key];
    if (value.isNull()) return required ? Fail(Member(field, key), "missing") : true;
    if (!value.isInt()) return Fail(Member(field, key), "expected an integer");
    const int number = value.asInt();
    if (number < lowest || number > highest) {
      return Fail(Member(field, key),
                  "expected an integer from " + std::to_string(lowest) + " to " + std::to_string(highest));
    }
    out = number;
    return true;
  }

  // Always optional; isUInt64 refuses negatives and non-whole numbers, so the asUInt64 reads below
  // are exact.
  bool UInt64(const Json::Value& parent, const std::string& field, const char* key, std::uint64_t highest,
              std::uint64_t& out) {
    const Json::Value& value = parent[key];
    if (value.isNull()) return true;
    if (!value.isUInt64()) return Fail(Member(field, key), "expected a whole number of zero or more");
    if (value.asUInt64() > highest) {
      return Fail(Member(field, key), "expected at most " + std::to_string(highest));
    }
    out = value.asUInt64();
    return true;
  }

  bool Bool(const Json::Value& parent, const std::string& field, const char* key, bool& out) {
    const Json::Value& value = parent[key];
    if (value.isNull()) return true;
    if (!value.isBool()) return Fail(Member(field, key), "expected true or false");
    out = value.asBool();
    return true;
  }

  // The text is checked for valid UTF-8 after it is read; on a fault the whole scenario is
  // discarded, so refused text never reaches a caller.
  bool Text(const Json::Value& value, const std::string& field, bool required, std::string& out) {
    if (value.isNull()) return required ? Fail(field, "missing") : true;
    if (!value.isString()) return Fail(field, "expected a string");
    out = value.asString();
    if (!IsValidUtf8(out)) return Fail(field, "expected valid UTF-8");
    return true;
  }

  bool Text(const Json::Value& parent, const std::string& field, const char* key, bool required,
            std::string& out) {
    return Text(parent[key], Member(field, key), required, out);
  }

  // Required text that must also not be empty.
  bool NonEmptyText(const Json::Value& parent, const std::string& field, const char* key, std::string& out) {
    if (!Text(parent, field, key, true, out)) return false;
    return out.empty() ? Fail(Member(field, key), "must not be empty") : true;
  }

 private:
  std::string error_;
};

// The catalogue must be present as an object, since a missing one is null and fails Object. All
// its members are optional: vip takes any int and hotpage only 0 to 5. A present hotlist must be
// an array of objects, each with a name and an http or https url.
bool ReadCatalogue(Reader& r, const Json::Value& value, Catalogue& out) {
  const std::string field = "catalogue";
  if (!r.Object(value, field, {"vip", "hotpage", "service", "coupon", "hotlist"})) return false;
  if (!r.Int(value, field, "vip", false, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
             out.vip) ||
      !r.Int(value, field, "hotpage", false, 0, 5, out.hotpage) ||
      !r.Text(value, field, "service", false, out.service) ||
      !r.Text(value, field, "coupon", false, out.coupon)) {
    return false;
  }
  // Checked before Array, which would report a missing hotlist as a fault.
  if (value["hotlist"].isNull()) return true;
  const Json::Value* hotlist = nullptr;
  if (!r.Array(value, field, "hotlist", hotlist)) return false;
  for (Json::ArrayIndex i = 0; i < hotlist->size(); ++i) {
    const std::string item = Element(Member(field, "hotlist"), i);
    const Json::Value& link = (*hotlist)[i];
    HotLink hot;
    if (!r.Object(link, item, {"name", "url"}) || !r.Text(link, item, "name", true, hot.name) ||
        !r.Text(link, item, "url", true, hot.url)) {
      return false;
    }
    if (!IsWebUrl(hot.url)) return r.Fail(Member(item, "url"), "expected an http or https URL");
    out.hotlist.push_back(std::move(hot));
  }
  return true;
}

bool ReadOrder(Reader& r, const Json::Value& value, const std::string& field, Order& out) {
  // odr and qrurl are required and non-empty, pendingPolls defaults to 0, and desc must hold
  // exactly four strings to fill Order::desc.
  if (!r.Object(value, field, {"odr", "qrurl", "desc", "pendingPolls", "outcome"}) ||
      !r.NonEmptyText(value, field, "odr", out.odr) || !r.NonEmptyText(value, field, "qrurl", out.qrurl) ||
      !r.Int(value, field, "pendingPolls", false, 0, kMaxPendingPolls, out.pendingPolls)) {
    return false;
  }
  const Json::Value* desc = nullptr;
  if (!r.Array(value, field, "desc", desc)) return false;
  if (desc->size() != out.desc.size()) return r.Fail(Member(field, "desc"), "expected 4 lines");
  for (Json::ArrayIndex i = 0; i < desc->size(); ++i) {
    if (!r.Text((*desc)[i], Element(Member(field, "desc"), i), true, out.desc[i])) return false;
  }
  std::string outcome;
  if (!r.Text(value, field, "outcome", true, outcome)) return false;
  // outcome is required and matched by exact spelling; e.g. "Paid" or "timedout" is refused.
  if (outcome == "paid") {
    out.outcome = OrderOutcome::Paid;
  } else if (outcome == "timeout") {
    out.outcome = OrderOutcome::TimedOut;
  } else if (outcome == "failed") {
    out.outcome = OrderOutcome::Failed;
  } else {
    return r.Fail(Member(field, "outcome"), "expected one of paid, timeout, failed");
  }
  return true;
}

// A version is paid exactly when it has an order member. A couponOrder without an order is
// refused, so hasCouponOrder implies paid. Here file is only checked for being non-empty;
// ReadScenario checks that it names a file.
bool ReadVersion(Reader& r, const Json::Value& value, const std::string& field, Version& out) {
  if (!r.Object(value, field, {"id", "name", "file", "order", "couponOrder"}) ||
      !r.Int(value, field, "id", true, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
             out.id) ||
      !r.Text(value, field, "name", true, out.name) || !r.NonEmptyText(value, field, "file", out.file)) {
    return false;
  }
  out.paid = !value["order"].isNull();
  if (out.paid && !ReadOrder(r, value["order"], Member(field, "order"), out.order)) return false;
  out.hasCouponOrder = !value["couponOrder"].isNull();
  if (out.hasCouponOrder) {
    if (!out.paid) return r.Fail(Member(field, "couponOrder"), "only a version with an order can have one");
    if (!ReadOrder(r, value["couponOrder"], Member(field, "couponOrder"), out.couponOrder)) return false;
  }
  return true;
}

bool ReadEntry(Reader& r, const Json::Value& value, const std::string& field, ArchiveEntry& out) {
  if (!r.Object(value, field, {"path", "text", "size"}) || !r.Text(value, field, "path", true, out.path)) {
    return false;
  }
  if (!IsSafeEntryPath(out.path)) {
    return r.Fail(Member(field, "path"), "expected a relative path of plain names joined by /");
  }
  out.hasText = !value["text"].isNull();
  // hasText equals "size present" only when both or neither were given; e.g. {"path": "a"} alone
  // fails here.
  if (out.hasText == !value["size"].isNull()) return r.Fail(field, "expected exactly one of text and size");
  return out.hasText ? r.Text(value, field, "text", true, out.text)
                     : r.UInt64(value, field, "size", kMaxEntrySize, out.size);
}

// A script needs a plain-name marker and may have neither entries nor topFolder. An archive needs
// a name ending in its type's extension, no marker, and a non-empty entries array with distinct
// paths.
bool ReadFile(Reader& r, const Json::Value& value, const std::string& field, DownloadFile& out) {
  if (!r.Object(value, field, {"name", "type", "topFolder", "entries", "marker"}) ||
      !r.Text(value, field, "name", true, out.name)) {
    return false;
  }
  if (!IsPlainFileName(out.name)) return r.Fail(Member(field, "name"), "expected a plain file name");
  std::string type;
  if (!r.Text(value, field, "type", true, type)) return false;
  // Something must come before the suffix, so a name of just ".zip" does not count.
  const auto endsWith = [&](std::string_view suffix) {
    return out.name.size() > suffix.size() && out.name.compare(out.name.size() - suffix.size(), suffix.size(),
                                                               suffix.data(), suffix.size()) == 0;
  };
  if (type == "script") {
    out.type = FileType::Script;
    if (!r.NonEmptyText(value, field, "marker", out.marker)) return false;
    if (!IsPlainFileName(out.marker)) return r.Fail(Member(field, "marker"), "expected a plain file name");
    // Checked after the marker, so a script that lacks its marker reports that first.
    if (!value["entries"].isNull() || !value["topFolder"].isNull()) {
      return r.Fail(field, "a script has no entries and no topFolder");
    }
    return true;
  }
  if (type == "zip") {
    out.type = FileType::Zip;
    if (!endsWith(".zip")) return r.Fail(Member(field, "name"), "a zip file's name must end in .zip");
  } else if (type == "7z") {
    out.type = FileType::SevenZip;
    if (!endsWith(".7z")) return r.Fail(Member(field, "name"), "a 7z file's name must end in .7z");
  } else {
    return r.Fail(Member(field, "type"), "expected one of zip, 7z, script");
  }
  if (!value["marker"].isNull()) return r.Fail(Member(field, "marker"), "only a script has a marker");
  if (!r.Bool(value, field, "topFolder", out.topFolder)) return false;
  const Json::Value* entries = nullptr;
  if (!r.Array(value, field, "entries", entries)) return false;
  if (entries->empty()) return r.Fail(Member(field, "entries"), "must not be empty");
  std::set<std::string> paths;
  for (Json::ArrayIndex i = 0; i < entries->size(); ++i) {
    ArchiveEntry entry;
    const std::string item = Element(Member(field, "entries"), i);
    if (!ReadEntry(r, (*entries)[i], item, entry)) return false;
    // Paths are compared as exact strings, so "A.txt" and "a.txt" count as different here.
    if (!paths.insert(entry.path).second) return r.Fail(Member(item, "path"), "duplicate path");
    out.entries.push_back(std::move(entry));
  }
  return true;
}

bool ReadScenario(Reader& r, const Json::Value& root, Scenario& out) {
  if (!r.Object(root, "", {"catalogue", "versions", "files", "bytesPerSecond"})) return false;
  // bytesPerSecond may be left out, which keeps 0, but may not exceed one billion.
  if (!r.UInt64(root, "", "bytesPerSecond", kMaxBytesPerSecond, out.bytesPerSecond)) return false;
  if (!ReadCatalogue(r, root["catalogue"], out.catalogue)) return false;

  const Json::Value* files = nullptr;
  // Both files and versions are required arrays, though either may be empty.
  if (!r.Array(root, "", "files", files)) return false;
  // Kept so that each version's file can be checked against these names below.
  std::set<std::string> fileNames;
  for (Json::ArrayIndex i = 0; i < files->size(); ++i) {
    DownloadFile file;
    const std::string item = Element("files", i);
    if (!ReadFile(r, (*files)[i], item, file)) return false;
    if (!fileNames.insert(file.name).second) return r.Fail(Member(item, "name"), "duplicate file name");
    out.files.push_back(std::move(file));
  }

  const Json::Value* versions = nullptr;
  if (!r.Array(root, "", "versions", versions)) return false;
  std::set<int> ids;
  std::set<std::string> orders;
  for (Json::ArrayIndex i = 0; i < versions->size(); ++i) {
    Version version;
    const std::string item = Element("versions", i);
    if (!ReadVersion(r, (*versions)[i], item, version)) return false;
    if (!ids.insert(version.id).second) return r.Fail(Member(item, "id"), "duplicate version id");
    if (fileNames.count(version.file) == 0) {
      return r.Fail(Member(item, "file"), "no file named \"" + version.file + "\" in files");
    }
    // Payment checks find their order by number alone, so numbers must not repeat.
    if (version.paid && !orders.insert(version.order.odr).second) {
      return r.Fail(Member(item, "order.odr"), "duplicate order number");
    }
    // Coupon orders share the same set, so a coupon order may repeat neither another version's
    // order numbers nor its own version's order number.
    if (version.hasCouponOrder && !orders.insert(version.couponOrder.odr).second) {
      return r.Fail(Member(item, "couponOrder.odr"), "duplicate order number");
    }
    out.versions.push_back(std::move(version));
  }
  return true;
}

// jsoncpp lists its faults as "* Line 1, Column 17\n  Missing '}' ...\n"; the first one, on one line, is
// enough.
std::string FirstParseFault(const std::string& report) {
  std::string fault;
  std::size_t start = report.rfind("* ", 0) == 0 ? 2 : 0;
  const std::size_t next = report.find("\n* ", start);
  const std::string first =
      report.substr(start, next == std::string::npos ? std::string::npos : next - start);
  for (std::size_t i = 0; i < first.size(); ++i) {
    if (first[i] != '\n') {
      fault += first[i];
    } else if (i + 1 < first.size()) {
      fault += ":";
    }
  }
  while (fault.find("  ") != std::string::npos) fault.replace(fault.find("  "), 2, " ");
  return fault;
}

}  // namespace

ScenarioResult ParseScenario(const std::string& text) {
  Json::CharReaderBuilder builder;
  // Strict mode refuses comments, duplicate keys and text after the document, so a scenario cannot
  // quietly hold two values for one member.
  Json::CharReaderBuilder::strictMode(&builder.settings_);
  const std::unique_ptr<Json::CharReader> parser(builder.newCharReader());
  Json::Value root;
  std::string parseError;
  if (!parser->parse(text.data(), text.data() + text.size(), &root, &parseError)) {
    return {std::nullopt, "scenario: not valid JSON: " + FirstParseFault(parseError)};
  }
  Reader reader;
  Scenario scenario;
  // On a fault the partly filled scenario is discarded, and only the Reader's first fault is
  // returned.
  if (!ReadScenario(reader, root, scenario)) return {std::nullopt, reader.Error()};
  return {std::move(scenario), {}};
}

ScenarioResult LoadScenario(const std::string& path) {
  // Binary mode hands the bytes to the parser unchanged; bad() after the copy reports a read that
  // failed partway.
  std::ifstream in(path, std::ios::binary);
  if (!in) return {std::nullopt, path + ": cannot be read"};
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return {std::nullopt, path + ": cannot be read"};
  return ParseScenario(text.str());
}

}  // namespace demo
