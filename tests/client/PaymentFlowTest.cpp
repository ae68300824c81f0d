// Choosing a version: the initialisation animation, the payment page, its polling and its results.

#include <atomic>
#include <cstdio>

#include "WizardFixture.h"
#include "ui/controls/ButtonUI.h"
#include "ui/controls/ComboUI.h"
#include "ui/controls/ProgressUI.h"

namespace wizardtest {
namespace {

// Each tick adds one to the bar, so the bar reads n after n ticks: kInitBarFullMs - kTick is 99
// ticks and reads 99.
constexpr unsigned kTick = kInitProgressPeriodMs;

// The wizard's periods themselves, once; every other test speaks in the named steps built from them.
TEST(WizardTimeTest, PeriodsAreTheWizardsOwn) {
  // If one of these changes, only this test fails; the rest still hold because they count in the
  // constants.
  EXPECT_EQ(kInitProgressPeriodMs, 50u);
  EXPECT_EQ(kPaymentPollPeriodMs, 3000u);
  EXPECT_EQ(kPaidDelayMs, 2000u);
}

class PaymentFlowTest : public WizardTest {
 protected:
  // Opens the wizard with one version, answers the version request with `answer` and clicks install.
  void Initialise(const std::string& answer) {
    OpenWizard(Catalogue(2, 0, 1));
    server_.Answer("/v1/cv", support::Reply::Json(answer));
    Click("ButtonInit");
    // After this the answer is already in hand, but the bar still runs its whole cycle before the
    // page acts on it.
    SettleRequests("/v1/cv", 1);
  }
  void ReachPaymentPage(const std::string& order = "ORD-1", const std::string& qr = "pay:ORD-1") {
    Initialise(PaymentAnswer(order, qr));
    FinishInitialisation();
    // 3 is the payment page, the one that shows PayQrcode when the cycle ends on an offer that
    // must be paid.
    ASSERT_EQ(g_currentPage, 3);
  }
  // The bar goes from 0 to 100, one step per kTick.
  int Progress() { return Control<ui::CProgressUI>("InitProgress")->GetValue(); }

  // A result tile covers the code and stops the polling; a click on it asks for the version again, and
  // the new offer replaces texts and order and polls again.
  void ExpectResultTileAsksAgain(int res, const std::string& tile) {
    ReachPaymentPage("ORD-A", "pay:A");
    server_.Answer("/v1/cp", support::Reply::Json(CheckAnswer(res)));
    // The first poll answers with `res`, so the tile for that result must show instead of the
    // success tile.
    NextPaymentPoll();
    EXPECT_TRUE(Shown(tile));
    EXPECT_FALSE(Shown("ButtonPaySuccess"));
    // Two more poll periods pass with no new check: a result tile ends the polling, so the count
    // stays at one.
    AdvanceAndSettle(2 * kPaymentPollPeriodMs);
    EXPECT_EQ(server_.RequestsTo("/v1/cp").size(), 1u);

    server_.Answer("/v1/cv", support::Reply::Json(PaymentAnswer("ORD-B", "pay:B", "新订单")));
    // The click sends a second version request, and its new offer must replace the description and
    // the order.
    Click(tile);
    SettleRequests("/v1/cv", 2);
    EXPECT_EQ(Control("TextDesc1")->GetText(), "新订单");
    EXPECT_FALSE(Shown(tile));
    server_.Answer("/v1/cp", support::Reply::Json(CheckAnswer(1)));
    NextPaymentPoll();
    ASSERT_EQ(server_.RequestsTo("/v1/cp").size(), 2u);
    // Request index 1 is the first poll after the click; it must carry the new order, ORD-B, and
    // not ORD-A.
    EXPECT_NE(BodyOf("/v1/cp", 1).find("\"ORD-B\""), std::string::npos);
  }
};

TEST_F(PaymentFlowTest, AnswerIsActedOnWhenTheBarIsFull) {
  Initialise(PaymentAnswer("ORD-1", "pay:1"));
  // Page 2 is the initialisation page. The answer is already in, yet the page waits until the
  // bar's cycle ends.
  EXPECT_EQ(g_currentPage, 2);
  EXPECT_TRUE(Visible("TextInitProgress"));
  // 99 ticks of 50 ms make 4950 ms, so kInitBarFullMs is 100 ticks, or 5000 ms.
  AdvanceAndSettle(kInitBarFullMs - kTick);
  EXPECT_EQ(Progress(), 99);
  AdvanceAndSettle(kTick);
  EXPECT_EQ(Progress(), 100);
  EXPECT_EQ(g_currentPage, 2);
  // The page acts one tick after the bar is full, at 5050 ms, and not when the bar reaches 100.
  AdvanceAndSettle(kTick);
  EXPECT_EQ(g_currentPage, 3);
  EXPECT_TRUE(Visible("PayQrcode"));
  EXPECT_EQ(Progress(), 100);
}

// The cycle the tests count in is the wizard's: an answer that is there at once is acted on 5050 ms after
// the click, not a millisecond sooner.
TEST_F(PaymentFlowTest, TheCycleTheTestsCountInIsTheWizards) {
  Initialise(PaymentAnswer("ORD-1", "pay:1"));
  // 5049 ms is one millisecond short of kInitBarFullMs + kTick, which is 5000 + 50.
  AdvanceAndSettle(5049);
  EXPECT_EQ(g_currentPage, 2);
  AdvanceAndSettle(1);
  EXPECT_EQ(g_currentPage, 3);
  EXPECT_EQ(kInitCycleMs, 5050u);
}

TEST_F(PaymentFlowTest, LateAnswerWaitsForTheEndOfTheNextCycle) {
  OpenWizard(Catalogue(1, 0));
  std::atomic<bool> release{false};
  server_.Handle("/v1/cv", HeldAnswer([&] { return release.load(); }, FreeAnswer()));
  Click("ButtonInit");
  ASSERT_TRUE(server_.WaitForRequests("/v1/cv", 1));
  // A whole cycle passes while the server holds the answer back.
  host_->Advance(kInitCycleMs);
  // No answer at the end of the first cycle: the bar starts again from 0.
  EXPECT_EQ(g_currentPage, 2);
  EXPECT_EQ(Progress(), 0);
  // 40 ticks into the second cycle the answer is released and handled, but the page still waits
  // for the end of the cycle.
  host_->Advance(40 * kTick);
  release = true;
  LetWorkersFinish();
  EXPECT_EQ(g_currentPage, 2);
  // 40 + 60 = 100 ticks: the second bar is full, and the page acts only on the tick after.
  AdvanceAndSettle(60 * kTick);
  EXPECT_EQ(g_currentPage, 2);
  EXPECT_EQ(Progress(), 100);
  AdvanceAndSettle(kTick);
  // Page 4 is the download page, where a free answer leads.
  EXPECT_EQ(g_currentPage, 4);
}

TEST_F(PaymentFlowTest, FailureShowsRetryAtTheEndOfTheCycleAndRetryStartsOver) {
  // An envelope with code 500 and no data is a failed answer. As with a success, nothing shows
  // before the cycle ends.
  Initialise(Envelope(Json::Value(), "500"));
  AdvanceAndSettle(kInitBarFullMs);
  EXPECT_FALSE(Shown("ButtonRetry"));
  EXPECT_FALSE(Shown("ButtonBack"));
  // At 5050 ms the failure shows: Retry and Back appear, the progress text goes, and the bar is
  // reset to 0.
  AdvanceAndSettle(kTick);
  EXPECT_EQ(g_currentPage, 2);
  EXPECT_TRUE(Visible("ButtonRetry"));
  EXPECT_TRUE(Visible("ButtonBack"));
  EXPECT_FALSE(Shown("TextInitProgress"));
  EXPECT_EQ(Progress(), 0);

  server_.Answer("/v1/cv", support::Reply::Json(PaymentAnswer("ORD-2", "pay:2")));
  // Retry hides itself and brings the progress text back at once, before its request is answered;
  // Back stays.
  Click("ButtonRetry");
  EXPECT_FALSE(Shown("ButtonRetry"));
  EXPECT_TRUE(Shown("TextInitProgress"));
  EXPECT_TRUE(Shown("ButtonBack"));
  SettleRequests("/v1/cv", 2);
  // One tick after the retry the bar reads 1, so it starts over instead of keeping its old value.
  AdvanceAndSettle(kTick);
  EXPECT_EQ(Progress(), 1);
  // 1 tick + kInitBarFullMs is the whole 5050 ms cycle since the retry, so the payment page shows.
  AdvanceAndSettle(kInitBarFullMs);
  EXPECT_EQ(g_currentPage, 3);
}

TEST_F(PaymentFlowTest, FreeVersionGoesToTheDownloadPage) {
  Initialise(FreeAnswer("Vellicor.zip", 4096));
  FinishInitialisation();
  EXPECT_EQ(g_currentPage, 4);
  EXPECT_TRUE(Visible("ButtonDownload"));
  EXPECT_TRUE(Shown("ButtonBack"));
  EXPECT_TRUE(Shown("ButtonService"));
}

TEST_F(PaymentFlowTest, SelectedVersionAndCouponFlagAreRequested) {
  OpenWizard(Catalogue(3, 0));
  server_.Answer("/v1/cv", support::Reply::Json(Envelope(Json::Value(), "500")));
  // Index 2 is the third version, which in Catalogue(3, 0) must be requested as versionid 102.
  ASSERT_TRUE(Control<ui::CComboUI>("ComboVersionList")->SelectItem(2));
  Click("ButtonInit");
  SettleRequests("/v1/cv", 1);
  // The match depends on the body's exact layout: a tab indent, " : ", and a comma and newline
  // after each value except the last one, where versionid sits.
  EXPECT_NE(BodyOf("/v1/cv", 0).find("\t\"cp\" : 0,\n"), std::string::npos);
  EXPECT_NE(BodyOf("/v1/cv", 0).find("\t\"versionid\" : 102\n"), std::string::npos) << BodyOf("/v1/cv", 0);
}

TEST_F(PaymentFlowTest, PaymentPageShowsTheOfferAndPollsWhileShown) {
  ReachPaymentPage("ORD-7", "weixin://pay/ORD-7");
  EXPECT_EQ(Control("TextDesc1")->GetText(), "第一行");
  EXPECT_EQ(Control("TextDesc3")->GetText(), "应付金额：30.00元");
  EXPECT_EQ(Control<ui::CButtonUI>("PayQrcode")->GetNormalImage(), "payqrcode");
  EXPECT_FALSE(Shown("ButtonPaySuccess"));
  EXPECT_FALSE(Shown("ButtonPayTimeout"));
  EXPECT_FALSE(Shown("ButtonPayFailure"));
  EXPECT_TRUE(Shown("ButtonBack"));
  EXPECT_TRUE(Shown("ButtonService"));

  server_.Answer("/v1/cp", support::Reply::Json(CheckAnswer(1)));
  // The first check is due exactly one poll period after the page shows, so at 2999 ms there is
  // none.
  AdvanceAndSettle(kPaymentPollPeriodMs - 1);
  EXPECT_TRUE(server_.RequestsTo("/v1/cp").empty());
  for (std::size_t poll = 1; poll <= 4; ++poll) {
    // One more millisecond reaches 3000 ms and the first check; each further period adds one
    // check, up to four.
    AdvanceAndSettle(poll == 1 ? 1 : kPaymentPollPeriodMs);
    EXPECT_EQ(server_.RequestsTo("/v1/cp").size(), poll);
  }
  // Index 3 is the fourth check; every check carries the page's order.
  EXPECT_NE(BodyOf("/v1/cp", 3).find("\t\"odr\" : \"ORD-7\",\n"), std::string::npos);
  EXPECT_EQ(g_currentPage, 3);
}

TEST_F(PaymentFlowTest, PaidOrderMovesOnTwoSecondsLater) {
  ReachPaymentPage();
  // Result 2 means paid: the success tile shows while the code stays visible.
  server_.Answer("/v1/cp", support::Reply::Json(CheckAnswer(2, "游戏.zip")));
  NextPaymentPoll();
  EXPECT_TRUE(Shown("ButtonPaySuccess"));
  EXPECT_FALSE(Shown("ButtonPayTimeout"));
  EXPECT_TRUE(Shown("PayQrcode"));
  // The move to the download page waits exactly kPaidDelayMs, 2000 ms.
  AdvanceAndSettle(kPaidDelayMs - 1);
  EXPECT_EQ(g_currentPage, 3);
  AdvanceAndSettle(1);
  EXPECT_EQ(g_currentPage, 4);
  // Polling stopped with the payment.
  AdvanceAndSettle(3 * kPaymentPollPeriodMs);
  EXPECT_EQ(server_.RequestsTo("/v1/cp").size(), 1u);
}

TEST_F(PaymentFlowTest, PaidThenBackStaysOnTheStartPage) {
  ReachPaymentPage();
  server_.Answer("/v1/cp", support::Reply::Json(CheckAnswer(2)));
  NextPaymentPoll();
  // Back during the pause after a paid answer, so the end of the pause must not take the player to
  // the download page.
  Click("ButtonBack");
  PassPaidDelay();
  EXPECT_EQ(g_currentPage, 1);
  EXPECT_TRUE(Visible("Page1"));
}

TEST_F(PaymentFlowTest, TwoPaidAnswersEnterTheDownloadPageOnce) {
  ReachPaymentPage();
  // Both checks are in flight before either answers.
  server_.Handle("/v1/cp",
                 HeldAnswer([&] { return server_.RequestsTo("/v1/cp").size() >= 2; }, CheckAnswer(2)));
  // Two periods pass without settling, so the second check is sent while the first is still held;
  // both then answer paid.
  host_->Advance(kPaymentPollPeriodMs);
  host_->Advance(kPaymentPollPeriodMs);
  LetWorkersFinish();
  EXPECT_EQ(server_.RequestsTo("/v1/cp").size(), 2u);
  EXPECT_TRUE(Shown("ButtonPaySuccess"));
  PassPaidDelay();
  EXPECT_EQ(g_currentPage, 4);
  // The kept text and page 4 after twice the delay show that the second paid answer started no
  // second entry.
  Control("EditFolder")->SetText("kept");
  AdvanceAndSettle(2 * kPaidDelayMs);
  EXPECT_EQ(g_currentPage, 4);
  EXPECT_EQ(Control("EditFolder")->GetText(), "kept");
}

TEST_F(PaymentFlowTest, TimeoutShowsItsTileAndAsksAgainOnClick) {
  // Result 3 is the timeout.
  ExpectResultTileAsksAgain(3, "ButtonPayTimeout");
}

TEST_F(PaymentFlowTest, FailureShowsItsTileAndAsksAgainOnClick) {
  // Result 4 is the failure.
  ExpectResultTileAsksAgain(4, "ButtonPayFailure");
}

TEST_F(PaymentFlowTest, NoPaymentNeededAfterATimeoutLeavesTheTile) {
  ReachPaymentPage();
  server_.Answer("/v1/cp", support::Reply::Json(CheckAnswer(3)));
  NextPaymentPoll();
  server_.Answer("/v1/cv", support::Reply::Json(FreeAnswer()));
  Click("ButtonPayTimeout");
  SettleRequests("/v1/cv", 2);
  // A free answer to the second request changes nothing on the payment page: the timeout tile and
  // page 3 stay.
  EXPECT_TRUE(Shown("ButtonPayTimeout"));
  EXPECT_EQ(g_currentPage, 3);
}

// A page's timers end with the page: its next tick does not come at all.
TEST_F(PaymentFlowTest, LeavingAPageKillsItsTimersAtOnce) {
  ReachPaymentPage();
  // The headless window behind the wizard; its timer table shows which timers are set.
  ui::HeadlessWindow* native = host_->NativeOf(*window_);
  ASSERT_TRUE(native->HasTimer(TIMER_PAYMENT_POLL));
  Click("ButtonBack");
  EXPECT_FALSE(native->HasTimer(TIMER_PAYMENT_POLL));

  // The same with the pause after a payment.
  Click("ButtonInit");
  // This is the test's second version request, made from the start page.
  SettleRequests("/v1/cv", 2);
  FinishInitialisation();
  ASSERT_EQ(g_currentPage, PAGE_PAYMENT);
  server_.Answer("/v1/cp", support::Reply::Json(CheckAnswer(2)));
  NextPaymentPoll();
  // The paid answer started the pause timer, and Back must remove it before it fires.
  ASSERT_TRUE(native->HasTimer(TIMER_PAID_DELAY));
  Click("ButtonBack");
  EXPECT_FALSE(native->HasTimer(TIMER_PAID_DELAY));
}

// Back during a retry's animation: the end of the animation no longer takes the player anywhere.
TEST_F(PaymentFlowTest, BackDuringARetryStaysOnTheStartPage) {
  OpenWizard(Catalogue(2, 0, 1));
  // A body that is not JSON fails the same way an error code does, and brings up Retry.
  server_.Answer("/v1/cv", support::Reply::Json("<html>"));
  Click("ButtonInit");
  SettleRequests("/v1/cv", 1);
  FinishInitialisation();
  ASSERT_TRUE(Visible("ButtonRetry"));
  server_.Answer("/v1/cv", support::Reply::Json(FreeAnswer()));
  Click("ButtonRetry");
  SettleRequests("/v1/cv", 2);
  ASSERT_TRUE(Visible("ButtonBack"));
  // Back while the retry's bar runs; the free answer is already in, and the end of the cycle must
  // not act on it.
  Click("ButtonBack");
  FinishInitialisation();
  EXPECT_EQ(g_currentPage, PAGE_START);
  EXPECT_TRUE(Visible("Page1"));
}

TEST_F(PaymentFlowTest, BackStopsThePollingAndALateResultChangesNothing) {
  ReachPaymentPage();
  std::atomic<bool> release{false};
  // The check is held until release, so it is still in flight when Back is clicked.
  server_.Handle("/v1/cp", HeldAnswer([&] { return release.load(); }, CheckAnswer(3)));
  host_->Advance(kPaymentPollPeriodMs);
  ASSERT_TRUE(server_.WaitForRequests("/v1/cp", 1));
  Click("ButtonBack");
  release = true;
  LetWorkersFinish();
  // Three more periods bring no new check, and the late timeout answer shows no tile on the start
  // page.
  AdvanceAndSettle(3 * kPaymentPollPeriodMs);
  EXPECT_EQ(server_.RequestsTo("/v1/cp").size(), 1u);
  EXPECT_EQ(g_currentPage, 1);
  EXPECT_FALSE(Shown("ButtonPayTimeout"));
}

// The code on the page is the payment text: read back from a rendering of the window with zbarimg.
TEST_F(PaymentFlowTest, RenderedPageCarriesAScannableCode) {
  const std::string text = "https://pay.example/qr?order=ORD-2026-0001";
  ReachPaymentPage("ORD-2026-0001", text);
  const std::string png = ArtefactPath("payment_page.png");
  ASSERT_TRUE(host_->SaveWindowPng(*window_, png));
  // With --raw, zbarimg prints only the decoded data followed by a newline, which is why the
  // expected text ends in "\n".
  const std::string command = "zbarimg --quiet --raw '" + png + "'";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char buffer[512] = {};
  // At most 511 bytes are read into a zero-filled buffer, which is enough for this text.
  const std::size_t read = std::fread(buffer, 1, sizeof(buffer) - 1, pipe);
  // Only the output is checked, not the exit status that pclose returns.
  pclose(pipe);
  EXPECT_EQ(std::string(buffer, read), text + "\n");
}

}  // namespace
}  // namespace wizardtest
