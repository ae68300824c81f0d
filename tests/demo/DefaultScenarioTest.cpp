/*
 * Starts the demo service with no extra arguments and checks that what it serves matches the
 * scenario file at DEMO_DEFAULT_SCENARIO. The /v1/all catalogue must list as many versions as that
 * file and carry a non-empty hotlist, service and cp. Each listed version is then asked for
 * through /v1/cv, and at least one answer must be a free download and at least one a paid order.
 */
#include "DemoProcess.h"
#include "HttpsClient.h"
#include "TestScenario.h"

#include <gtest/gtest.h>

namespace demo_test {
namespace {

// The shipped scenario, started the way the demo starts it: without --scenario.
TEST(DefaultScenarioTest, ServesEveryVersionItLists) {
  const Json::Value scenario = ParseJson(ReadFile(DEMO_DEFAULT_SCENARIO));
  ASSERT_TRUE(scenario.isObject());
  const std::string folder = FreshTestFolder();
  DemoProcess service;
  ASSERT_TRUE(service.Start(folder, {}));
  ASSERT_TRUE(service.WaitForPort()) << service.Stderr();

  const Json::Value catalogue = ParseJson(Post(service.BaseUrl() + "/v1/all", "{}", service.CaFile()).body);
  ASSERT_EQ(catalogue["code"].asString(), "200");
  ASSERT_EQ(catalogue["data"]["versionlist"].size(), scenario["versions"].size());
  EXPECT_FALSE(catalogue["data"]["hotlist"].empty());
  EXPECT_FALSE(catalogue["data"]["service"].asString().empty());
  EXPECT_FALSE(catalogue["data"]["cp"].asString().empty());

  bool sawFree = false;
  bool sawPaid = false;
  for (const Json::Value& version : catalogue["data"]["versionlist"]) {
    SCOPED_TRACE(version["name"].asString());
    const Json::Value offer =
        ParseJson(Post(service.BaseUrl() + "/v1/cv",
                       R"({"cp": 0, "versionid": )" + version["id"].asString() + "}", service.CaFile())
                      .body);
    ASSERT_EQ(offer["code"].asString(), "200");
    const Json::Value& data = offer["data"];
    // vip 1 marks a free answer whose dlurl is fetched; any other answer must be vip 0 and carry
    // odr, qrurl and four desc lines.
    if (data["vip"].asInt() == 1) {
      sawFree = true;
      // Only the headers matter here; a range keeps a throttled download short.
      const HttpReply file = Get(data["dlurl"].asString(), service.CaFile(), "0-0");
      ASSERT_TRUE(file.delivered) << file.error;
      // Asking for bytes 0-0 makes the server report the full length after the slash, so a
      // 1234-byte file gives "bytes 0-0/1234", which must match the size the answer announced.
      EXPECT_EQ(file.headers.at("content-range"), "bytes 0-0/" + data["size"].asString());
    } else {
      sawPaid = true;
      EXPECT_EQ(data["vip"].asInt(), 0);
      EXPECT_FALSE(data["odr"].asString().empty());
      EXPECT_FALSE(data["qrurl"].asString().empty());
      for (const char* line : {"desc1", "desc2", "desc3", "desc4"})
        EXPECT_FALSE(data[line].asString().empty());
    }
  }
  // Both flags are needed because a scenario whose versions were all free, or all paid, would pass
  // every check inside the loop.
  EXPECT_TRUE(sawFree);
  EXPECT_TRUE(sawPaid);
}

}  // namespace
}  // namespace demo_test
