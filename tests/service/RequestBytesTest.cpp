// Every request as a table of cases, in the manner of a protocol test suite: what the worker was asked,
// the service's answer, the message and record the window receives, and the exact bytes the service
// received. The identity is fixed for these tests, so every byte of a body is written out here.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/DetachedWorkers.h"
#include "service/CatalogueRequest.h"
#include "service/Endpoint.h"
#include "service/Identity.h"
#include "service/MainWindowLink.h"
#include "service/PaymentCheck.h"
#include "service/RunReport.h"
#include "service/VersionRequest.h"
#include "support/LoopbackServer.h"
#include "support/MainWindowStandIn.h"

namespace {

using namespace service;

// The record of a message as one line of text, so a table can say what the window must receive.
std::string Describe(unsigned message, std::intptr_t payload) {
  // Free and paid messages share the DownloadOffer text "dlurl | filename | size".
  auto offer = [](const DownloadOffer& d) {
    return d.dlurl + " | " + d.filename + " | " + std::to_string(d.size);
  };
  switch (message) {
    // Both catalogue messages are read as the CatalogueResult paired with MSG_CATALOGUE_READY;
    // only the text's prefix tells them apart.
    case MSG_CATALOGUE_READY:
    case MSG_CATALOGUE_NO_VERSIONS: {
      const CatalogueResult& c = ReadRecord<MSG_CATALOGUE_READY>(payload);
      std::string text = message == MSG_CATALOGUE_READY ? "ready:" : "no versions:";
      for (const VersionItem& v : c.versionlist) text += " " + v.name + "#" + std::to_string(v.id);
      text += " | hot:";
      for (const HotItem& h : c.hotlist) text += " " + h.name + "=" + h.url;
      // A refused catalogue with every field empty traces to "no versions: | hot: | vip 0 hotpage
      // 0 |  | ", with two spaces where the empty service text sits between separators.
      return text + " | vip " + std::to_string(c.vip) + " hotpage " + std::to_string(c.hotpage) + " | " +
             c.service + " | " + c.cp;
    }
    case MSG_VERSION_PAYMENT: {
      const PaymentOffer& p = ReadRecord<MSG_VERSION_PAYMENT>(payload);
      return "payment: " + p.odr + " | " + p.qrurl + " | " + p.desc1 + " | " + p.desc2 + " | " + p.desc3 +
             " | " + p.desc4;
    }
    case MSG_VERSION_FREE:
      return "free: " + offer(ReadRecord<MSG_VERSION_FREE>(payload));
    case MSG_PAYMENT_PAID:
      return "paid: " + offer(ReadRecord<MSG_PAYMENT_PAID>(payload));
    case MSG_VERSION_FAILED:
      return "version failed";
    case MSG_PAYMENT_TIMEOUT:
      return "payment timed out";
    case MSG_PAYMENT_FAILED:
      return "payment failed";
    // Any message without a case becomes text carrying its number, so the table comparison fails
    // and shows it.
    default:
      return "unexpected message " + std::to_string(message);
  }
}

// Fixed identity for SetIdentityOverride; its fields appear in every body as osv "6.1.0", osb 0,
// mid and cid "ab12", while app, gameid and ver come from elsewhere.
const IdentityFields kIdentity{"6.1.0", 0, "6A204BD89F3C8348AFD5C77C717A097A", "ab12"};

// The body every request starts with, up to the members of its own.
const std::string kIdentityWithGame =
    "{\n"
    "\t\"app\" : 2,\n"
    "\t\"cid\" : \"ab12\",\n"
    "\t\"gameid\" : 1,\n"
    "\t\"mid\" : \"6A204BD89F3C8348AFD5C77C717A097A\",\n"
    "\t\"osb\" : 0,\n"
    "\t\"osv\" : \"6.1.0\",\n"
    "\t\"ver\" : \"1.9.16.1\"\n"
    "}";

// One row per request: how it is started, what the server answers, and what the window and the
// server must end up with.
struct Case {
  const char* name;
  std::function<bool()> start;  // starts the worker; false when it could not
  // The only path the server answers for this row, and the one whose received requests are
  // counted.
  const char* path;
  // JSON text the server returns for the path.
  std::string answer;
  std::string received;  // what the window receives; empty: nothing
  std::string body;      // the exact request body
};

// Members appear in sorted key order, tab-indented with " : " separators, which the byte-for-byte
// comparison depends on; cp 1 and versionid 42 come from StartVersionRequest(42, 1), and there is
// no gameid.
const std::string kVersionBody =
    "{\n"
    "\t\"app\" : 2,\n"
    "\t\"cid\" : \"ab12\",\n"
    "\t\"cp\" : 1,\n"
    "\t\"mid\" : \"6A204BD89F3C8348AFD5C77C717A097A\",\n"
    "\t\"osb\" : 0,\n"
    "\t\"osv\" : \"6.1.0\",\n"
    "\t\"ver\" : \"1.9.16.1\",\n"
    "\t\"versionid\" : 42\n"
    "}";

const std::string kPaymentBody =
    "{\n"
    "\t\"app\" : 2,\n"
    "\t\"cid\" : \"ab12\",\n"
    "\t\"mid\" : \"6A204BD89F3C8348AFD5C77C717A097A\",\n"
    "\t\"odr\" : \"订单-№7\",\n"
    "\t\"osb\" : 0,\n"
    "\t\"osv\" : \"6.1.0\",\n"
    "\t\"ver\" : \"1.9.16.1\"\n"
    "}";

// The catalogue rows cover both forms of the code: "200" as a string and 200 as a number. A "500"
// code drops the whole data object, so the row expects an empty no-versions record. A row with res
// 1 and the run report expect no message at all.
const Case kCases[] = {
    {"catalogue with versions and hot links", StartCatalogueRequest, "/v1/all",
     R"({"code":"200","data":{"versionlist":[{"name":"标准版","id":11},{"name":"豪华版","id":12}],)"
     R"("hotlist":[{"name":"A","url":"https://a.example/"}],"vip":1,"hotpage":3,"service":"客服","cp":"券"}})",
     "ready: 标准版#11 豪华版#12 | hot: A=https://a.example/ | vip 1 hotpage 3 | 客服 | 券",
     kIdentityWithGame},
    {"catalogue without versions keeps the rest", StartCatalogueRequest, "/v1/all",
     R"({"code":200,"data":{"versionlist":[],"hotlist":[{"name":"B","url":"https://b.example/"}],"vip":0,)"
     R"("hotpage":4,"service":"s","cp":"c"}})",
     "no versions: | hot: B=https://b.example/ | vip 0 hotpage 4 | s | c", kIdentityWithGame},
    {"catalogue refused by its code", StartCatalogueRequest, "/v1/all",
     R"({"code":"500","data":{"versionlist":[{"name":"x","id":1}],"vip":1}})",
     "no versions: | hot: | vip 0 hotpage 0 |  | ", kIdentityWithGame},
    {"version to be paid", [] { return StartVersionRequest(42, 1); }, "/v1/cv",
     R"({"code":"200","data":{"vip":0,"odr":"ORD-\u8ba2\u5355-1","qrurl":"weixin://wxpay/bizpayurl?pr=abc",)"
     R"("desc1":"第一行","desc2":"第二行","desc3":"¥ 30.00","desc4":"第四行"}})",
     "payment: ORD-订单-1 | weixin://wxpay/bizpayurl?pr=abc | 第一行 | 第二行 | ¥ 30.00 | 第四行",
     kVersionBody},
    {"free version", [] { return StartVersionRequest(42, 1); }, "/v1/cv",
     R"({"code":"200","data":{"vip":1,"dlurl":"https://cdn.example/g.zip","filename":"游戏.zip",)"
     R"("size":1610612736}})",
     "free: https://cdn.example/g.zip | 游戏.zip | 1610612736", kVersionBody},
    {"version answer without data", [] { return StartVersionRequest(42, 1); }, "/v1/cv", R"({"code":"200"})",
     "version failed", kVersionBody},
    {"order paid", [] { return StartPaymentCheck("订单-№7", {}); }, "/v1/cp",
     R"({"code":"200","data":{"res":2,"dlurl":"https://cdn.example/x.7z","filename":"\u6e38\u620f.7z","size":99}})",
     "paid: https://cdn.example/x.7z | 游戏.7z | 99", kPaymentBody},
    {"order timed out", [] { return StartPaymentCheck("订单-№7", {}); }, "/v1/cp",
     R"({"code":"200","data":{"res":3}})", "payment timed out", kPaymentBody},
    {"order failed", [] { return StartPaymentCheck("订单-№7", {}); }, "/v1/cp",
     R"({"code":"200","data":{"res":4}})", "payment failed", kPaymentBody},
    {"order not yet paid", [] { return StartPaymentCheck("订单-№7", {}); }, "/v1/cp",
     R"({"code":"200","data":{"res":1}})", "", kPaymentBody},
    {"run report",
     [] {
       // SendRunReport gives no result to check, so the row always reports that it started.
       SendRunReport();
       return true;
     },
     "/v1/rp", R"({"code":"200"})", "", kIdentityWithGame},
};

// Parameterized over kCases: each row becomes its own test instance.
class RequestBytesTest : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.IsRunning());
    SetServiceEndpoint(server_.HostAndPort(), server_.CaFile());
    // With the identity fixed, every request body can be compared byte for byte; TearDown clears
    // the override with nullopt so later tests run without it.
    SetIdentityOverride(kIdentity);
  }
  void TearDown() override { SetIdentityOverride(std::nullopt); }

  support::LoopbackServer server_;
};

// Runs one row: the window must receive exactly the described message (or none), and the server
// exactly one POST with the row's body.
TEST_P(RequestBytesTest, AnswerReachesTheWindowAndTheBodyIsExact) {
  const Case& c = GetParam();
  server_.Answer(c.path, support::Reply::Json(c.answer));
  std::vector<std::string> received;
  {
    support::MainWindowStandIn window(
        [&](unsigned message, std::intptr_t payload) { received.push_back(Describe(message, payload)); });
    ASSERT_TRUE(c.start());
    // Pumping goes on until platform::RunningWorkers() is 0, meaning every worker started by
    // c.start() has returned, while its messages are dispatched. The window lives only in this
    // block, so received cannot grow after it.
    EXPECT_TRUE(window.PumpUntil([] { return platform::RunningWorkers() == 0; }));
  }
  if (c.received.empty()) {
    // The streamed front() is evaluated only when the expectation fails, that is when received is
    // non-empty, so it is never called on an empty vector.
    EXPECT_TRUE(received.empty()) << received.front();
  } else {
    // Exactly one message, whose description equals the row's text.
    EXPECT_EQ(received, std::vector<std::string>{c.received});
  }
  const auto requests = server_.RequestsTo(c.path);
  // One request per path: neither a retry nor a second request may reach the server.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].Header("Content-Type"), "application/json");
  EXPECT_EQ(requests[0].body, c.body);
}

// Test names may hold only letters, digits and '_', so each other byte is replaced; "order not yet
// paid" becomes order_not_yet_paid. The unsigned char cast keeps std::isalnum defined for bytes
// above 127.
INSTANTIATE_TEST_SUITE_P(Requests, RequestBytesTest, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string name = info.param.name;
  for (char& ch : name) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return name;
});

}  // namespace
