/*
 * Checks how CheckPayment turns the service's answer to an order check into a message for the main
 * window. Each check installs one JSON answer for "/v1/cp" on a loopback server. It then runs
 * CheckPayment on a worker thread while the test thread pumps a window that records what it
 * receives. In the expected outcomes, res 2 sends MSG_PAYMENT_PAID with its download record, res 3
 * sends the timeout message and res 4 sends the failure message. Undecided, malformed or refused
 * answers send nothing, and so does a decided answer when the page condition answers false. SetUp
 * must aim the service endpoint at the server and its CA file before any check runs.
 */
#include <gtest/gtest.h>

#include <string>

#include "service/Endpoint.h"
#include "service/PaymentCheck.h"
#include "service/WorkerMessages.h"
#include "support/LoopbackServer.h"
#include "support/MainWindowStandIn.h"

namespace {

using service::DownloadOffer;

class PaymentCheckTest : public ::testing::Test {
 protected:
  // Every request in this suite goes to the fixture's server and is verified against that server's
  // own authority.
  void SetUp() override {
    ASSERT_TRUE(server_.IsRunning());
    service::SetServiceEndpoint(server_.HostAndPort(), server_.CaFile());
  }

  // Runs one check to its end on this thread's stand-in window; returns the messages it sent.
  std::vector<unsigned> CheckWith(const std::string& answer, const std::string& order = "A1") {
    // The answer is installed anew on each call, so one test can run several checks in a row with
    // different answers.
    server_.Answer("/v1/cp", support::Reply::Json(answer));
    // The window is built on the test thread, so its callback runs here while PumpUntil
    // dispatches.
    support::MainWindowStandIn window([&](unsigned message, std::intptr_t payload) {
      // Only the MSG_PAYMENT_PAID record is copied, into paid_, so its fields can be checked after
      // the window is gone; other messages are kept only as numbers through received().
      if (message == MSG_PAYMENT_PAID) paid_ = service::ReadRecord<MSG_PAYMENT_PAID>(payload);
    });
    std::atomic<bool> finished{false};
    // CheckPayment returns only once its check is over, so it runs on its own thread while this
    // thread pumps the window the check posts to.
    std::thread worker([&] {
      // The condition reads pageShown_ when CheckPayment calls it, so a test sets the field before
      // calling CheckWith.
      service::CheckPayment(order, [this] { return pageShown_; });
      finished = true;
    });
    // EXPECT rather than ASSERT, so join below still runs even if pumping gives up; destroying a
    // joinable std::thread would terminate the process.
    EXPECT_TRUE(window.PumpUntil([&] { return finished.load(); }));
    // After join, no message from this check can still be pending, so received() is complete.
    worker.join();
    std::vector<unsigned> messages;
    for (const auto& received : window.received()) messages.push_back(received.message);
    return messages;
  }

  support::LoopbackServer server_;
  // Left as it was when no paid message arrives, so only a test whose check is paid reads it.
  DownloadOffer paid_;
  // What the page's condition answers when the check's answer is in.
  bool pageShown_ = true;
};

TEST_F(PaymentCheckTest, DecidedOrdersReachThePaymentPage) {
  EXPECT_EQ(CheckWith(R"({"code":"200","data":{"res":2,"dlurl":"https://cdn.example/x.7z",)"
                      R"("filename":"\u6e38\u620f.7z","size":99}})"),
            std::vector<unsigned>{MSG_PAYMENT_PAID});
  EXPECT_EQ(paid_.dlurl, "https://cdn.example/x.7z");
  EXPECT_EQ(paid_.filename, "游戏.7z");
  EXPECT_EQ(paid_.size, 99u);
  // The same fixture serves several checks: res 3 and res 4 each give exactly one message and no
  // paid record.
  EXPECT_EQ(CheckWith(R"({"code":"200","data":{"res":3}})"), std::vector<unsigned>{MSG_PAYMENT_TIMEOUT});
  EXPECT_EQ(CheckWith(R"({"code":"200","data":{"res":4}})"), std::vector<unsigned>{MSG_PAYMENT_FAILED});
}

TEST_F(PaymentCheckTest, UndecidedAndFailedChecksStaySilent) {
  // The answers are res 1 (not yet decided), no res, res as a string, size that is not a number,
  // code "404", and text that is not JSON; each must leave the window with no message.
  const char* answers[] = {
      R"({"code":"200","data":{"res":1}})",   R"({"code":"200","data":{}})",
      R"({"code":"200","data":{"res":"2"}})", R"({"code":"200","data":{"res":2,"size":"big"}})",
      R"({"code":"404","data":{"res":2}})",   "<html>",
  };
  for (const char* answer : answers) {
    // SCOPED_TRACE names the answer in any failure inside the loop.
    SCOPED_TRACE(answer);
    EXPECT_TRUE(CheckWith(answer).empty());
  }
}

TEST_F(PaymentCheckTest, AnswerAfterThePageWasLeftIsDropped) {
  // The condition now answers false, so even decided answers (res 2 and res 3 below) must reach no
  // window.
  pageShown_ = false;
  EXPECT_TRUE(CheckWith(R"({"code":"200","data":{"res":2,"dlurl":"u","filename":"f"}})").empty());
  EXPECT_TRUE(CheckWith(R"({"code":"200","data":{"res":3}})").empty());
}

}  // namespace
