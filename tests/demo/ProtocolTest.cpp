/*
 * Tests the JSON endpoints of a service that is started with the test scenario before every test.
 * Each answer is compared with what the scenario says: the /v1/all catalogue, /v1/cv answers for
 * free, paid and malformed requests, the res states /v1/cp returns as checks repeat, refusals of
 * bad paths and bodies, acknowledged reports, and rejection by a client that trusts a different
 * authority. The helpers build request bodies and the exact data objects expected back.
 */
#include "LoopbackCertificates.h"
#include "RunningDemo.h"

#include <atomic>
#include <filesystem>
#include <thread>

namespace demo_test {
namespace {

class ProtocolTest : public RunningDemo {
 protected:
  void SetUp() override { StartWith(TestScenario()); }

  // versionId is a Json::Value, so cases can pass text or a fraction to reach the 400 answers.
  Json::Value VersionBody(const Json::Value& versionId, int coupon) {
    Json::Value body(Json::objectValue);
    body["app"] = 2;
    body["versionid"] = versionId;
    body["cp"] = coupon;
    return body;
  }

  // What a download answer must carry for the scenario file `name`.
  Json::Value DownloadData(const std::string& name, const std::string& encodedName) {
    Json::Value data(Json::objectValue);
    data["dlurl"] = service_.BaseUrl() + "/files/" + encodedName;
    data["filename"] = name;
    data["size"] = Json::UInt64(std::filesystem::file_size(service_.FilesFolder() + "/" + name));
    return Normalized(data);
  }

  Json::Value OrderData(const Json::Value& order) {
    Json::Value data(Json::objectValue);
    data["vip"] = 0;
    data["odr"] = order["odr"];
    data["qrurl"] = order["qrurl"];
    // Scenario desc indices 0 to 3 become the fields desc1 to desc4.
    for (Json::ArrayIndex i = 0; i < 4; ++i) data["desc" + std::to_string(i + 1)] = order["desc"][i];
    return data;
  }

  Json::Value PaymentCheck(const std::string& odr) {
    Json::Value body(Json::objectValue);
    body["app"] = 2;
    body["odr"] = odr;
    return Envelope("/v1/cp", WriteJson(body));
  }
};

TEST_F(ProtocolTest, CatalogueListsTheScenario) {
  const Json::Value envelope = Envelope("/v1/all", R"({"app": 2, "gameid": 1})");
  ASSERT_EQ(envelope["code"].asString(), "200");
  Json::Value expected(Json::objectValue);
  expected["versionlist"] = Json::Value(Json::arrayValue);
  for (const Json::Value& version : scenario_["versions"]) {
    Json::Value item(Json::objectValue);
    item["name"] = version["name"];
    item["id"] = version["id"];
    expected["versionlist"].append(item);
  }
  expected["hotlist"] = scenario_["catalogue"]["hotlist"];
  expected["vip"] = scenario_["catalogue"]["vip"];
  expected["hotpage"] = scenario_["catalogue"]["hotpage"];
  expected["service"] = scenario_["catalogue"]["service"];
  expected["cp"] = scenario_["catalogue"]["coupon"];
  // Comparing the whole data object also fails on extra fields; the scenario's coupon value must
  // come back under the key cp.
  EXPECT_EQ(envelope["data"], expected) << WriteJson(envelope);
}

TEST_F(ProtocolTest, VersionAnswersFollowTheScenario) {
  const Json::Value& versions = scenario_["versions"];
  Json::Value freeData = DownloadData("体验Free.zip", "%E4%BD%93%E9%AA%8CFree.zip");
  freeData["vip"] = 1;
  // Free version 7 ignores cp. Version 8 switches to its couponOrder when cp is 1, and version 9
  // falls back to its order when it has no couponOrder. The negative id -10 is a listed version,
  // and 99 gives 404. Ids that are not whole numbers, a missing id, and bodies that are not JSON
  // objects give 400.
  const struct {
    const char* name;
    std::string body;
    const char* code;
    Json::Value data;
  } cases[] = {
      {"free version", WriteJson(VersionBody(7, 0)), "200", freeData},
      {"free version with coupon", WriteJson(VersionBody(7, 1)), "200", freeData},
      {"paid version", WriteJson(VersionBody(8, 0)), "200", OrderData(versions[1]["order"])},
      {"paid version with coupon", WriteJson(VersionBody(8, 1)), "200",
       OrderData(versions[1]["couponOrder"])},
      {"coupon without a coupon order", WriteJson(VersionBody(9, 1)), "200", OrderData(versions[2]["order"])},
      {"negative id", WriteJson(VersionBody(-10, 0)), "200", OrderData(versions[3]["order"])},
      {"unknown version", WriteJson(VersionBody(99, 0)), "404", Json::Value()},
      {"id as text", WriteJson(VersionBody("7", 0)), "400", Json::Value()},
      {"id with a fraction", WriteJson(VersionBody(7.5, 0)), "400", Json::Value()},
      {"no id", R"({"app": 2, "cp": 0})", "400", Json::Value()},
      {"body not JSON", "versionid=7", "400", Json::Value()},
      {"body an array", "[7]", "400", Json::Value()},
      {"empty body", "", "400", Json::Value()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Json::Value envelope = Envelope("/v1/cv", c.body);
    EXPECT_EQ(envelope["code"].asString(), c.code);
    // Error cases leave data null, so only their code is checked.
    if (!c.data.isNull()) {
      EXPECT_EQ(envelope["data"], c.data) << WriteJson(envelope);
    }
  }
}

TEST_F(ProtocolTest, PaymentChecksRunThroughPendingToTheOutcome) {
  Json::Value paid = DownloadData("Paid.7z", "Paid.7z");
  paid["res"] = 2;
  paid = Normalized(paid);
  Json::Value pending(Json::objectValue);
  pending["res"] = 1;
  Json::Value timedOut(Json::objectValue);
  timedOut["res"] = 3;
  Json::Value failed(Json::objectValue);
  failed["res"] = 4;
  // Each list holds the answers to successive checks of one order: res 1 while pending, then 2
  // with download data, or 3 or 4; the final answer repeats on later checks.
  const struct {
    const char* name;
    int versionId;
    int coupon;
    std::vector<Json::Value> answers;
  } cases[] = {
      {"paid after two pending checks", 8, 0, {pending, pending, paid, paid}},
      {"coupon order paid after one", 8, 1, {pending, paid, paid}},
      {"times out after one", 9, 0, {pending, timedOut, timedOut}},
      {"fails at once", -10, 0, {failed, failed}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The order name is read from this offer, so each case polls the order its own /v1/cv request
    // started.
    const Json::Value offer = Envelope("/v1/cv", WriteJson(VersionBody(c.versionId, c.coupon)));
    ASSERT_EQ(offer["code"].asString(), "200");
    for (std::size_t poll = 0; poll < c.answers.size(); ++poll) {
      SCOPED_TRACE("check " + std::to_string(poll + 1));
      const Json::Value envelope = PaymentCheck(offer["data"]["odr"].asString());
      EXPECT_EQ(envelope["code"].asString(), "200");
      EXPECT_EQ(envelope["data"], c.answers[poll]) << WriteJson(envelope);
    }
  }
}

// A second /v1/cv for version 8 resets the order: after two pending checks, two more pending
// checks follow before res becomes 2.
TEST_F(ProtocolTest, AskingForTheVersionAgainStartsTheOrderOver) {
  const std::string odr = scenario_["versions"][1]["order"]["odr"].asString();
  ASSERT_EQ(Envelope("/v1/cv", WriteJson(VersionBody(8, 0)))["code"].asString(), "200");
  EXPECT_EQ(PaymentCheck(odr)["data"]["res"].asInt(), 1);
  EXPECT_EQ(PaymentCheck(odr)["data"]["res"].asInt(), 1);
  ASSERT_EQ(Envelope("/v1/cv", WriteJson(VersionBody(8, 0)))["code"].asString(), "200");
  EXPECT_EQ(PaymentCheck(odr)["data"]["res"].asInt(), 1);
  EXPECT_EQ(PaymentCheck(odr)["data"]["res"].asInt(), 1);
  EXPECT_EQ(PaymentCheck(odr)["data"]["res"].asInt(), 2);
}

// The wizard does not wait for one check before starting the next, so checks overlap; every one of
// them must still count exactly once.
TEST_F(ProtocolTest, OverlappingChecksEachCountOnce) {
  const std::string odr = scenario_["versions"][1]["order"]["odr"].asString();
  const int pendingPolls = scenario_["versions"][1]["order"]["pendingPolls"].asInt();
  constexpr int kThreads = 4;
  constexpr int kChecksPerThread = 3;
  // Atomic counters, because all threads increment them at the same time.
  std::atomic<int> pending = 0;
  std::atomic<int> paid = 0;
  std::atomic<int> other = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The threads capture odr and the counters by reference; all of them are joined before those
    // locals go out of scope.
    threads.emplace_back([&] {
      for (int i = 0; i < kChecksPerThread; ++i) {
        const HttpReply reply = PostTo("/v1/cp", "{\"odr\": \"" + odr + "\"}");
        const int res = ParseJson(reply.body)["data"]["res"].asInt();
        (res == 1 ? pending : res == 2 ? paid : other)++;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  // With 4 threads of 3 checks there are 12 checks. If pendingPolls were 2, exactly 2 answers
  // would be pending and the other 10 paid, however the checks interleave.
  EXPECT_EQ(pending.load(), pendingPolls);
  EXPECT_EQ(paid.load(), kThreads * kChecksPerThread - pendingPolls);
  EXPECT_EQ(other.load(), 0);
}

// An unknown order gives 404; a non-string odr or a body that is not a JSON object gives 400; an
// unknown path, under /v1 or /v2, gives 404.
TEST_F(ProtocolTest, RefusesUnknownOrdersPathsAndBodies) {
  const struct {
    const char* path;
    const char* body;
    const char* code;
  } cases[] = {
      {"/v1/cp", R"({"odr": "no such order"})", "404"},
      {"/v1/cp", R"({"odr": 8})", "400"},
      {"/v1/cp", "odr", "400"},
      {"/v1/all", "{", "400"},
      {"/v1/rp", "not json", "400"},
      {"/v1/bug", "[]", "400"},
      {"/v1/xx", "{}", "404"},
      {"/v2/all", "{}", "404"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " " + c.body);
    EXPECT_EQ(Envelope(c.path, c.body)["code"].asString(), c.code);
  }
}

TEST_F(ProtocolTest, ReportsAreAcknowledged) {
  for (const char* path : {"/v1/rp", "/v1/bug"}) {
    SCOPED_TRACE(path);
    // An empty cid still counts as a report to acknowledge.
    const Json::Value envelope = Envelope(path, R"({"app": 2, "gameid": 1, "cid": ""})");
    EXPECT_EQ(envelope["code"].asString(), "200");
    EXPECT_TRUE(envelope["data"].isObject());
  }
}

// An authority newly made in another folder did not issue the service's certificate, so trusting
// only that authority must fail, while the run's own CA file must still be accepted.
TEST_F(ProtocolTest, OnlyTheRunsAuthorityVerifiesTheService) {
  const std::string otherFolder = folder_ + "/other-authority";
  std::filesystem::create_directories(otherFolder);
  const auto other = tls::MakeLoopbackCertificates(otherFolder);
  ASSERT_TRUE(other.has_value());
  const HttpReply refused = Post(service_.BaseUrl() + "/v1/all", "{}", other->caCertFile);
  EXPECT_FALSE(refused.delivered);
  const HttpReply accepted = Post(service_.BaseUrl() + "/v1/all", "{}", service_.CaFile());
  EXPECT_TRUE(accepted.delivered) << accepted.error;
}

}  // namespace
}  // namespace demo_test
