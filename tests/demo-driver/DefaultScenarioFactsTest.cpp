// The driver's picture of the default scenario (DefaultScenario.h) against the scenario file itself.

#include <gtest/gtest.h>
#include <json/json.h>

#include <fstream>

#include "DefaultScenario.h"

namespace demodriver {
namespace {

Json::Value Scenario() {
  std::ifstream in(DEMO_DEFAULT_SCENARIO);
  Json::Value scenario;
  Json::CharReaderBuilder builder;
  std::string errors;
  EXPECT_TRUE(Json::parseFromStream(builder, in, &scenario, &errors)) << errors;
  return scenario;
}

const Json::Value* FileNamed(const Json::Value& scenario, const std::string& name) {
  for (const Json::Value& file : scenario["files"]) {
    if (file["name"].asString() == name) return &file;
  }
  return nullptr;
}

TEST(DefaultScenarioFactsTest, VersionsRowsFilesFoldersAndMarkerMatchTheScenario) {
  const Json::Value scenario = Scenario();
  ASSERT_EQ(static_cast<int>(scenario["versions"].size()), kScenarioVersions);
  // Only the free version's archive has a top folder, named like the archive without its extension.
  const struct {
    ScenarioVersion version;
    const char* gameFolder;
  } cases[] = {{kFreeVersion, "VellicorFree"}, {kPaidVersion, ""}, {kInstallerVersion, ""}};
  for (const auto& [version, gameFolder] : cases) {
    const Json::Value& entry = scenario["versions"][version.row];
    EXPECT_EQ(entry["id"].asInt(), version.id) << version.row;
    EXPECT_EQ(entry["file"].asString(), version.file) << version.row;
    const Json::Value* file = FileNamed(scenario, version.file);
    ASSERT_NE(file, nullptr) << version.file;
    EXPECT_EQ((*file)["marker"].asString(), version.marker) << version.file;
    EXPECT_EQ((*file)["topFolder"].asBool(), *gameFolder != '\0') << version.file;
    EXPECT_STREQ(version.gameFolder, gameFolder) << version.file;
  }
  // The free version has no order; the paid one is paid after pending polls; the installer's own order
  // times out and its coupon order is paid.
  EXPECT_FALSE(scenario["versions"][kFreeVersion.row].isMember("order"));
  EXPECT_EQ(scenario["versions"][kPaidVersion.row]["order"]["outcome"], "paid");
  EXPECT_EQ(scenario["versions"][kInstallerVersion.row]["order"]["outcome"], "timeout");
  EXPECT_EQ(scenario["versions"][kInstallerVersion.row]["couponOrder"]["outcome"], "paid");
}

}  // namespace
}  // namespace demodriver
