#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "service/CatalogueAtStart.h"
#include "service/CatalogueRequest.h"
#include "service/Endpoint.h"
#include "service/Worker.h"
#include "service/WorkerMessages.h"
#include "support/LoopbackServer.h"
#include "support/MainWindowStandIn.h"

namespace {

using service::CatalogueResult;

// Each test gets a fresh server; if it failed to start, SetUp's ASSERT ends the test before any
// endpoint is set.
class CatalogueRequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.IsRunning());
    service::SetServiceEndpoint(server_.HostAndPort(), server_.CaFile());
  }

  // Runs one catalogue request against `answer` and returns the one message it sent, with its record.
  std::pair<unsigned, CatalogueResult> RequestWith(const std::string& answer) {
    server_.Answer("/v1/all", support::Reply::Json(answer));
    // Filled by the window's handler. It stays default-constructed if no message arrives, so the
    // caller's checks then compare against an empty record.
    CatalogueResult copy;
    // The payload is read as a MSG_CATALOGUE_READY record whatever the message id, because the
    // no-versions message carries the same record type.
    support::MainWindowStandIn window(
        [&](unsigned, std::intptr_t payload) { copy = service::ReadRecord<MSG_CATALOGUE_READY>(payload); });
    EXPECT_TRUE(service::StartCatalogueRequest());
    EXPECT_TRUE(window.PumpUntilMessages(1));
    EXPECT_EQ(window.received().size(), 1u);
    // 0 stands for "no message", so a missing message fails the caller's comparison instead of
    // indexing an empty vector.
    return {window.received().empty() ? 0u : window.received()[0].message, copy};
  }

  support::LoopbackServer server_;
};

TEST_F(CatalogueRequestTest, ThreeVersionsWithoutHotListAreReady) {
  // code is the string "200" here. The absent hotlist, vip, hotpage, service and cp read as empty
  // or zero.
  auto [message, catalogue] = RequestWith(
      R"({"code":"200","data":{"versionlist":[{"name":"标准版","id":11},{"name":"豪华版","id":12},)"
      R"({"name":"典藏版","id":13}]}})");
  EXPECT_EQ(message, MSG_CATALOGUE_READY);
  ASSERT_EQ(catalogue.versionlist.size(), 3u);
  EXPECT_EQ(catalogue.versionlist[0].name, "标准版");
  EXPECT_EQ(catalogue.versionlist[2].id, 13);
  EXPECT_TRUE(catalogue.hotlist.empty());
  EXPECT_EQ(catalogue.vip, 0);
  EXPECT_EQ(catalogue.hotpage, 0);
  EXPECT_EQ(catalogue.service, "");
  EXPECT_EQ(catalogue.cp, "");
}

// code is the number 200 here. The empty versionlist alone makes the message NO_VERSIONS, while
// hotlist, vip, hotpage, service and cp are still delivered.
TEST_F(CatalogueRequestTest, EmptyVersionListStillCarriesTheRestOfTheCatalogue) {
  auto [message, catalogue] = RequestWith(
      R"({"code":200,"data":{"versionlist":[],"hotlist":[{"name":"A","url":"https://a.example/"},)"
      R"({"name":"B","url":"https://b.example/"}],"vip":1,"hotpage":3,"service":"客服","cp":"券"}})");
  EXPECT_EQ(message, MSG_CATALOGUE_NO_VERSIONS);
  ASSERT_EQ(catalogue.hotlist.size(), 2u);
  EXPECT_EQ(catalogue.hotlist[1].url, "https://b.example/");
  EXPECT_EQ(catalogue.vip, 1);
  EXPECT_EQ(catalogue.hotpage, 3);
  EXPECT_EQ(catalogue.service, "客服");
  EXPECT_EQ(catalogue.cp, "券");
}

TEST_F(CatalogueRequestTest, VersionMembersAreReadWithTheLibrarysConversions) {
  // A missing id reads as 0 and a missing name as empty. The number 2024 becomes the text "2024",
  // 3.9 truncates to 3 and true becomes 1. The invalid 0xFF byte is replaced by U+FFFD.
  auto [message, catalogue] =
      RequestWith(R"({"code":"200","data":{"versionlist":[{"name":"no id"},{"id":7},{"name":2024,"id":3.9},)"
                  "{\"name\":\"bad \xff byte\",\"id\":true}]}}");
  EXPECT_EQ(message, MSG_CATALOGUE_READY);
  ASSERT_EQ(catalogue.versionlist.size(), 4u);
  EXPECT_EQ(catalogue.versionlist[0].id, 0);
  EXPECT_EQ(catalogue.versionlist[1].name, "");
  EXPECT_EQ(catalogue.versionlist[2].name, "2024");
  EXPECT_EQ(catalogue.versionlist[2].id, 3);
  EXPECT_EQ(catalogue.versionlist[3].name, "bad \xEF\xBF\xBD byte");
  EXPECT_EQ(catalogue.versionlist[3].id, 1);
}

// Every failure reaches the window the same way: no versions and an empty catalogue.
TEST_F(CatalogueRequestTest, FailedAnswersSendAnEmptyCatalogue) {
  // In order, these fail through: a non-200 code, a string id, a versionlist given as an object,
  // an object name, a non-object item, a string vip, an id beyond 32 bits, data given as an array,
  // and text that is not JSON. None may pass on a partial catalogue.
  const char* answers[] = {
      R"({"code":"500","data":{"versionlist":[{"name":"x","id":1}],"vip":1}})",
      R"({"code":"200","data":{"versionlist":[{"name":"x","id":"1"}]}})",
      R"({"code":"200","data":{"versionlist":{"name":"x","id":1}}})",
      R"({"code":"200","data":{"versionlist":[{"name":{"zh":"x"},"id":1}]}})",
      R"({"code":"200","data":{"versionlist":[5]}})",
      R"({"code":"200","data":{"versionlist":[{"name":"x","id":1}],"vip":"1"}})",
      R"({"code":"200","data":{"versionlist":[{"name":"x","id":4294967296}]}})",
      R"({"code":"200","data":[]})",
      "not json",
  };
  for (const char* answer : answers) {
    SCOPED_TRACE(answer);
    auto [message, catalogue] = RequestWith(answer);
    EXPECT_EQ(message, MSG_CATALOGUE_NO_VERSIONS);
    EXPECT_TRUE(catalogue.versionlist.empty());
    EXPECT_TRUE(catalogue.hotlist.empty());
    EXPECT_EQ(catalogue.vip, 0);
  }
}

// A list of another JSON type has no elements, so it reads as an empty list and the rest of the answer
// still arrives. A list given as an object cannot be read by position and fails the answer.
TEST_F(CatalogueRequestTest, AListOfAnotherTypeReadsAsEmpty) {
  const char* const kVersion = R"([{"name":"x","id":1}])";
  const char* const kLink = R"([{"name":"A","url":"https://a.example/"}])";
  const struct {
    const char* versionlist;
    const char* hotlist;
    unsigned message;
    std::size_t versions;
    std::size_t links;
    bool restKept;  // vip, hotpage, service and cp
  } cases[] = {
      {R"("")", kLink, MSG_CATALOGUE_NO_VERSIONS, 0, 1, true},
      {"7", kLink, MSG_CATALOGUE_NO_VERSIONS, 0, 1, true},
      {"-2.5", kLink, MSG_CATALOGUE_NO_VERSIONS, 0, 1, true},
      {"true", kLink, MSG_CATALOGUE_NO_VERSIONS, 0, 1, true},
      {R"("版本")", kLink, MSG_CATALOGUE_NO_VERSIONS, 0, 1, true},
      {kVersion, R"("")", MSG_CATALOGUE_READY, 1, 0, true},
      {kVersion, "0", MSG_CATALOGUE_READY, 1, 0, true},
      {kVersion, "false", MSG_CATALOGUE_READY, 1, 0, true},
      {kVersion, R"({"name":"A","url":"https://a.example/"})", MSG_CATALOGUE_NO_VERSIONS, 0, 0, false},
  };
  for (const auto& c : cases) {
    // vip 1, hotpage 2, service and cp are fixed, so restKept picks between those values and zero
    // or empty. In the last case the hotlist object fails the whole answer, which drops even the
    // valid version.
    const std::string answer = std::string(R"({"code":"200","data":{"versionlist":)") + c.versionlist +
                               R"(,"hotlist":)" + c.hotlist +
                               R"(,"vip":1,"hotpage":2,"service":"客服","cp":"券"}})";
    SCOPED_TRACE(answer);
    auto [message, catalogue] = RequestWith(answer);
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(catalogue.versionlist.size(), c.versions);
    EXPECT_EQ(catalogue.hotlist.size(), c.links);
    EXPECT_EQ(catalogue.vip, c.restKept ? 1 : 0);
    EXPECT_EQ(catalogue.hotpage, c.restKept ? 2 : 0);
    EXPECT_EQ(catalogue.service, c.restKept ? "客服" : "");
    EXPECT_EQ(catalogue.cp, c.restKept ? "券" : "");
  }
}

TEST_F(CatalogueRequestTest, NothingIsSentWithoutAMainWindow) {
  server_.Answer("/v1/all", support::Reply::Json(R"({"code":"200","data":{"versionlist":[{"id":1}]}})"));
  // RequestCatalogue runs on this thread. The server still sees exactly one request, and the call
  // returns even though no window exists to take the result.
  service::RequestCatalogue();
  EXPECT_EQ(server_.RequestsTo("/v1/all").size(), 1u);
}

// A worker that waits in its message while the window goes is released and sends nothing more.
TEST_F(CatalogueRequestTest, WorkerWaitingOnAClosingWindowIsReleased) {
  server_.Answer("/v1/all", support::Reply::Json(R"({"code":"200","data":{"versionlist":[{"id":1}]}})"));
  // Set only after RequestCatalogue returns, so it shows whether the worker is still blocked in
  // posting its message.
  std::atomic<bool> finished{false};
  std::thread worker;
  {
    // This window's scope ends at the closing brace below, and its destruction is what must
    // release the worker.
    support::MainWindowStandIn window;
    worker = std::thread([&] {
      service::RequestCatalogue();
      finished = true;
    });
    // The window never pumps: once the worker has posted its message it is blocked in it.
    ASSERT_TRUE(support::PollUntil([&] { return window.PostedTasks() > 0; }));
    EXPECT_FALSE(finished);
  }
  // Nothing ever pumped the posted task, so only the window's destruction can have let
  // RequestCatalogue return.
  EXPECT_TRUE(support::PollUntil([&] { return finished.load(); }));
  worker.join();
}

TEST_F(CatalogueRequestTest, PrefetchedCatalogueReachesTheWindowOnlyOnceItAsks) {
  server_.Answer("/v1/all", support::Reply::Json(
                                R"({"code":"200","data":{"versionlist":[{"name":"标准版","id":11}]}})"));
  support::MainWindowStandIn window;
  // Starts the request before any window asks for it. WaitForRequests confirms the request reached
  // the server.
  service::PrefetchCatalogue();
  ASSERT_TRUE(server_.WaitForRequests("/v1/all", 1));
  // The answer is on its way or in, but the window has not asked for its catalogue yet.
  EXPECT_FALSE(window.PumpUntil([&] { return !window.received().empty(); }, std::chrono::milliseconds(300)));

  // Asking now delivers the held answer as one ready message. The request count below shows no
  // second request is made.
  ASSERT_TRUE(service::StartWindowCatalogue());
  ASSERT_TRUE(window.PumpUntilMessages(1));
  EXPECT_EQ(window.received()[0].message, MSG_CATALOGUE_READY);
  // Pumping until no worker runs gives any late second message time to arrive before received() is
  // counted.
  EXPECT_TRUE(window.PumpUntil([] { return platform::RunningWorkers() == 0; }));
  EXPECT_EQ(window.received().size(), 1u);
  EXPECT_EQ(server_.RequestsTo("/v1/all").size(), 1u);
}

TEST_F(CatalogueRequestTest, WindowOfAProcessThatPrefetchedNothingAsksItself) {
  server_.Answer("/v1/all", support::Reply::Json(R"({"code":"200","data":{"versionlist":[]}})"));
  support::MainWindowStandIn window;
  // With no prefetch, StartWindowCatalogue makes the request itself. The empty versionlist gives
  // NO_VERSIONS and the server sees exactly one request.
  ASSERT_TRUE(service::StartWindowCatalogue());
  ASSERT_TRUE(window.PumpUntilMessages(1));
  EXPECT_EQ(window.received()[0].message, MSG_CATALOGUE_NO_VERSIONS);
  EXPECT_TRUE(window.PumpUntil([] { return platform::RunningWorkers() == 0; }));
  EXPECT_EQ(server_.RequestsTo("/v1/all").size(), 1u);
}

}  // namespace
