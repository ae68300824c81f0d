/*
 * Drives StartVersionRequest against a loopback server answering "/v1/cv" and checks the single
 * message the window receives. A vip 0 answer with odr and qrurl gives MSG_VERSION_PAYMENT with a
 * PaymentOffer. A vip 1 answer gives MSG_VERSION_FREE with a DownloadOffer, and anything else
 * gives MSG_VERSION_FAILED. RequestWith installs the reply, starts the worker, pumps until a
 * message arrives and copies its record into an Outcome.
 */
#include <gtest/gtest.h>

#include <string>

#include "service/Endpoint.h"
#include "service/VersionRequest.h"
#include "service/WorkerMessages.h"
#include "support/LoopbackServer.h"
#include "support/MainWindowStandIn.h"

namespace {

using service::DownloadOffer;
using service::PaymentOffer;

// message stays 0 when nothing arrives; only the record that matches message is filled.
struct Outcome {
  unsigned message = 0;
  PaymentOffer payment;
  DownloadOffer download;
};

class VersionRequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.IsRunning());
    service::SetServiceEndpoint(server_.HostAndPort(), server_.CaFile());
  }

  // Starts one request with version 5 and coupon 0 unless a test passes others.
  Outcome RequestWith(support::Reply reply, std::int32_t versionId = 5, std::int32_t coupon = 0) {
    server_.Answer("/v1/cv", std::move(reply));
    Outcome outcome;
    support::MainWindowStandIn window([&](unsigned message, std::intptr_t payload) {
      if (message == MSG_VERSION_PAYMENT) outcome.payment = service::ReadRecord<MSG_VERSION_PAYMENT>(payload);
      if (message == MSG_VERSION_FREE) outcome.download = service::ReadRecord<MSG_VERSION_FREE>(payload);
    });
    EXPECT_TRUE(service::StartVersionRequest(versionId, coupon));
    // Pumping stops at the first message, and the next line checks that exactly one was received.
    EXPECT_TRUE(window.PumpUntilMessages(1));
    EXPECT_EQ(window.received().size(), 1u);
    // Guarded so a run with no message leaves message at 0 instead of indexing an empty list.
    if (!window.received().empty()) outcome.message = window.received()[0].message;
    return outcome;
  }

  // Wraps a JSON text as the server's answer.
  Outcome RequestWith(const std::string& answer) { return RequestWith(support::Reply::Json(answer)); }

  support::LoopbackServer server_;
};

TEST_F(VersionRequestTest, PaidVersionBringsTheOffer) {
  const Outcome outcome = RequestWith(
      R"({"code":"200","data":{"vip":0,"odr":"ORD-\u8ba2\u5355-1","qrurl":"weixin://wxpay/bizpayurl?pr=abc",)"
      R"("desc1":"第一行","desc2":"第二行","desc3":"¥ 30.00","desc4":"第四行"}})");
  EXPECT_EQ(outcome.message, MSG_VERSION_PAYMENT);
  EXPECT_EQ(outcome.payment.odr, "ORD-订单-1");
  EXPECT_EQ(outcome.payment.qrurl, "weixin://wxpay/bizpayurl?pr=abc");
  EXPECT_EQ(outcome.payment.desc1, "第一行");
  EXPECT_EQ(outcome.payment.desc3, "¥ 30.00");
  EXPECT_EQ(outcome.payment.desc4, "第四行");
}

TEST_F(VersionRequestTest, FreeVersionBringsTheDownloadAsRead) {
  Outcome outcome = RequestWith(
      R"({"code":"200","data":{"vip":1,"dlurl":"https://cdn.example/g.zip","filename":"游戏.zip",)"
      R"("size":1610612736}})");
  EXPECT_EQ(outcome.message, MSG_VERSION_FREE);
  EXPECT_EQ(outcome.download.dlurl, "https://cdn.example/g.zip");
  EXPECT_EQ(outcome.download.filename, "游戏.zip");
  // The size of 1610612736 bytes must come through unchanged.
  EXPECT_EQ(outcome.download.size, 1610612736u);

  // An empty dlurl is still a free version, and a missing size reads as 0.
  outcome = RequestWith(R"({"code":"200","data":{"vip":1,"dlurl":"","filename":"a.zip"}})");
  EXPECT_EQ(outcome.message, MSG_VERSION_FREE);
  EXPECT_EQ(outcome.download.size, 0u);
}

TEST_F(VersionRequestTest, AnythingElseFails) {
  // The failing answers are: empty qrurl, missing odr, no data, vip 2, size as a string, negative
  // size, odr as an array, code "201", and an empty body.
  const char* answers[] = {
      R"({"code":"200","data":{"vip":0,"odr":"1","qrurl":""}})",
      R"({"code":"200","data":{"vip":0,"qrurl":"x"}})",
      R"({"code":"200"})",
      R"({"code":"200","data":{"vip":2,"dlurl":"u","filename":"f","size":1}})",
      R"({"code":"200","data":{"vip":1,"dlurl":"u","filename":"f","size":"1"}})",
      R"({"code":"200","data":{"vip":1,"dlurl":"u","filename":"f","size":-1}})",
      R"({"code":"200","data":{"vip":0,"odr":["1"],"qrurl":"x"}})",
      R"({"code":"201","data":{"vip":1}})",
      "",
  };
  for (const char* answer : answers) {
    SCOPED_TRACE(answer);
    EXPECT_EQ(RequestWith(answer).message, MSG_VERSION_FAILED);
  }
  // A redirect to a plain HTTP address is not followed, so the request fails and the window gets
  // MSG_VERSION_FAILED.
  EXPECT_EQ(RequestWith(support::Reply::Redirect("http://127.0.0.1:1/v1/cv")).message, MSG_VERSION_FAILED);
}

}  // namespace
