/*
 * Checks that the demo service refuses a broken scenario file. It must exit with code 2 and print
 * the file path and the offending field on stderr, and it must leave no port file or CA file. The
 * table-driven tests take the valid TestScenario, apply one change per case, write the result into
 * its own numbered subfolder and pass it to ExpectRefusal. Separate tests cover text that is not
 * strict JSON, invalid UTF-8 inside a string, and a scenario path that does not exist.
 */
#include "DemoProcess.h"
#include "TestScenario.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace demo_test {
namespace {

// Runs the service on `scenarioText` and expects it to refuse with exit code 2 and `message` on stderr,
// before it makes or serves anything.
void ExpectRefusal(const std::string& folder, const std::string& scenarioText, const std::string& message) {
  const std::string file = folder + "/scenario.json";
  ASSERT_TRUE(WriteFile(file, scenarioText));
  DemoProcess service;
  // Start only launches the process; whether the scenario was accepted is known only from the exit
  // below.
  ASSERT_TRUE(service.Start(folder, {"--scenario", file}));
  // No value means the process did not exit while WaitForExit was waiting, so a service that
  // wrongly accepted the scenario fails here.
  const std::optional<int> exitCode = service.WaitForExit();
  ASSERT_TRUE(exitCode.has_value()) << "the service kept running";
  EXPECT_EQ(*exitCode, 2);
  const std::string stderrText = service.Stderr();
  // Each message is prefixed with the scenario path and ": ", so a case also checks that the right
  // file is named.
  EXPECT_NE(stderrText.find(file + ": " + message), std::string::npos) << stderrText;
  EXPECT_FALSE(std::filesystem::exists(service.PortFile()));
  EXPECT_FALSE(std::filesystem::exists(service.CaFile()));
}

// Each case breaks exactly one rule of an otherwise valid scenario, so the expected message shows
// which check fired. Setting versions[2].id to 7 repeats versions[0]'s id. "Q8" is already
// versions[1]'s couponOrder number, so order numbers must be unique across order and couponOrder.
// resize(3) drops the fourth of the four lines that Order writes. Giving readme.txt, which has
// text, a size as well makes it have both.
TEST(ScenarioRefusalTest, BrokenScenariosAreRefusedNamingTheField) {
  using Change = std::function<void(Json::Value&)>;
  // A hotpage of 6 is one above the allowed maximum of 5, while the base value is 4. 1 << 40 far
  // exceeds the 268435456 size limit in the message. Using type 7z on 体验Free.zip fails on the
  // name's ending, not on the type. Copying files[1] over files[2] gives a second Paid.7z.
  const struct {
    const char* name;
    Change change;
    const char* message;
  } cases[] = {
      {"id as text", [](Json::Value& s) { s["versions"][1]["id"] = "8"; },
       "versions[1].id: expected an integer"},
      {"id too large", [](Json::Value& s) { s["versions"][0]["id"] = Json::Int64(1) << 40; },
       "versions[0].id: expected an integer"},
      {"no versions", [](Json::Value& s) { s.removeMember("versions"); }, "versions: missing"},
      {"versions an object", [](Json::Value& s) { s["versions"] = Json::Value(Json::objectValue); },
       "versions: expected an array"},
      {"duplicate id", [](Json::Value& s) { s["versions"][2]["id"] = 7; },
       "versions[2].id: duplicate version id"},
      {"name missing", [](Json::Value& s) { s["versions"][0].removeMember("name"); },
       "versions[0].name: missing"},
      {"unknown file", [](Json::Value& s) { s["versions"][0]["file"] = "Other.zip"; },
       "versions[0].file: no file named \"Other.zip\" in files"},
      {"three description lines", [](Json::Value& s) { s["versions"][1]["order"]["desc"].resize(3); },
       "versions[1].order.desc: expected 4 lines"},
      {"description line a number", [](Json::Value& s) { s["versions"][1]["order"]["desc"][2] = 3; },
       "versions[1].order.desc[2]: expected a string"},
      {"empty order number", [](Json::Value& s) { s["versions"][2]["order"]["odr"] = ""; },
       "versions[2].order.odr: must not be empty"},
      {"no QR text", [](Json::Value& s) { s["versions"][2]["order"].removeMember("qrurl"); },
       "versions[2].order.qrurl: missing"},
      {"unknown outcome", [](Json::Value& s) { s["versions"][1]["order"]["outcome"] = "maybe"; },
       "versions[1].order.outcome: expected one of paid, timeout, failed"},
      {"negative pending polls", [](Json::Value& s) { s["versions"][1]["order"]["pendingPolls"] = -1; },
       "versions[1].order.pendingPolls: expected an integer from 0 to 10000"},
      {"repeated order number", [](Json::Value& s) { s["versions"][2]["order"]["odr"] = "Q8"; },
       "versions[2].order.odr: duplicate order number"},
      {"coupon order on a free version",
       [](Json::Value& s) { s["versions"][0]["couponOrder"] = s["versions"][1]["couponOrder"]; },
       "versions[0].couponOrder: only a version with an order can have one"},
      {"misspelt member", [](Json::Value& s) { s["versions"][0]["nmae"] = "x"; },
       "versions[0].nmae: unknown member"},
      {"hot link not a web address",
       [](Json::Value& s) { s["catalogue"]["hotlist"][1]["url"] = "file:///etc"; },
       "catalogue.hotlist[1].url: expected an http or https URL"},
      {"hotpage out of range", [](Json::Value& s) { s["catalogue"]["hotpage"] = 6; },
       "catalogue.hotpage: expected an integer from 0 to 5"},
      {"service text a number", [](Json::Value& s) { s["catalogue"]["service"] = 1; },
       "catalogue.service: expected a string"},
      {"file name with a folder", [](Json::Value& s) { s["files"][0]["name"] = "../体验Free.zip"; },
       "files[0].name: expected a plain file name"},
      {"file name with a backslash", [](Json::Value& s) { s["files"][1]["name"] = "a\\Paid.7z"; },
       "files[1].name: expected a plain file name"},
      {"entry leaving the folder", [](Json::Value& s) { s["files"][0]["entries"][1]["path"] = "a/../../x"; },
       "files[0].entries[1].path: expected a relative path of plain names joined by /"},
      {"absolute entry", [](Json::Value& s) { s["files"][1]["entries"][0]["path"] = "/etc/x"; },
       "files[1].entries[0].path: expected a relative path of plain names joined by /"},
      {"entry with text and size", [](Json::Value& s) { s["files"][1]["entries"][1]["size"] = 3; },
       "files[1].entries[1]: expected exactly one of text and size"},
      {"negative entry size", [](Json::Value& s) { s["files"][1]["entries"][0]["size"] = -3; },
       "files[1].entries[0].size: expected a whole number of zero or more"},
      {"huge entry", [](Json::Value& s) { s["files"][1]["entries"][0]["size"] = Json::UInt64(1) << 40; },
       "files[1].entries[0].size: expected at most 268435456"},
      {"duplicate entry", [](Json::Value& s) { s["files"][1]["entries"][1]["path"] = "paid.bin"; },
       "files[1].entries[1].path: duplicate path"},
      {"zip named .7z", [](Json::Value& s) { s["files"][0]["type"] = "7z"; },
       "files[0].name: a 7z file's name must end in .7z"},
      {"unknown type", [](Json::Value& s) { s["files"][0]["type"] = "rar"; },
       "files[0].type: expected one of zip, 7z, script"},
      {"script marker with a folder", [](Json::Value& s) { s["files"][2]["marker"] = "../marker"; },
       "files[2].marker: expected a plain file name"},
      {"duplicate file", [](Json::Value& s) { s["files"][2] = s["files"][1]; },
       "files[2].name: duplicate file name"},
      {"script with entries", [](Json::Value& s) { s["files"][2]["entries"] = s["files"][1]["entries"]; },
       "files[2]: a script has no entries and no topFolder"},
      {"slow rate as text", [](Json::Value& s) { s["bytesPerSecond"] = "fast"; },
       "bytesPerSecond: expected a whole number of zero or more"},
      {"root an array", [](Json::Value& s) { s = Json::Value(Json::arrayValue); },
       "scenario: expected an object"},
  };
  // All cases share one root but each gets its own subfolder, so a file left by one case cannot
  // pass or fail the port and CA checks of another.
  const std::string root = FreshTestFolder();
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh scenario for each case, so the changes never pile up.
    Json::Value scenario = TestScenario();
    c.change(scenario);
    const std::string folder = root + "/" + std::to_string(index++);
    std::filesystem::create_directories(folder);
    ExpectRefusal(folder, WriteJson(scenario), c.message);
  }
}

TEST(ScenarioRefusalTest, TextThatIsNotStrictJsonIsRefused) {
  // The "cut short" case takes the first half of this valid text.
  const std::string valid = WriteJson(TestScenario());
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"empty file", ""},
      {"cut short", valid.substr(0, valid.size() / 2)},
      {"trailing comma", R"({"versions": [], "files": [],})"},
      {"comment", "// versions\n{\"versions\": [], \"files\": []}"},
      {"repeated member", R"({"versions": [], "files": [], "files": []})"},
  };
  const std::string root = FreshTestFolder();
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = root + "/" + std::to_string(index++);
    std::filesystem::create_directories(folder);
    ExpectRefusal(folder, c.text, "scenario: not valid JSON");
  }
}

TEST(ScenarioRefusalTest, InvalidUtf8TextIsRefused) {
  const std::string folder = FreshTestFolder();
  Json::Value scenario = TestScenario();
  // The placeholder is swapped for raw bytes after the scenario is written, so the writer never
  // handles the invalid UTF-8; 11 is the length of "PLACEHOLDER".
  scenario["catalogue"]["service"] = "PLACEHOLDER";
  std::string text = WriteJson(scenario);
  text.replace(text.find("PLACEHOLDER"), 11, "\xc3\x28");
  ExpectRefusal(folder, text, "catalogue.service: expected valid UTF-8");
}

// No scenario file is written here, and the message names the missing path.
TEST(ScenarioRefusalTest, MissingScenarioFileIsRefused) {
  const std::string folder = FreshTestFolder();
  DemoProcess service;
  ASSERT_TRUE(service.Start(folder, {"--scenario", folder + "/absent.json"}));
  const std::optional<int> exitCode = service.WaitForExit();
  ASSERT_TRUE(exitCode.has_value());
  EXPECT_EQ(*exitCode, 2);
  EXPECT_NE(service.Stderr().find("absent.json: cannot be read"), std::string::npos) << service.Stderr();
}

}  // namespace
}  // namespace demo_test
