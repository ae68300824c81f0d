// Leaving the wizard: the confirmation, the one-time coupon, and the customer-service dialog.

#include "Dialogs.h"
#include "WizardFixture.h"
#include "WizardNames.h"
#include "ui/controls/TextUI.h"

namespace wizardtest {
namespace {

// Adds to WizardTest a way to act inside modal dialogs, which keep the test's own Click from
// returning until they end. Clicks are queued on the host before the action that opens a dialog,
// and seen_ records which dialog each queued click found open, in the order they fired.
class CloseFlowTest : public WizardTest {
 protected:
  // Schedules a click on a control of the dialog in `slot`, made while the dialog's modal loop runs.
  template <class Dialog>
  void ClickInDialog(Dialog*& slot, const std::string& name, unsigned delayMs = 100) {
    // The lambda captures slot by reference, so it reads the global dialog pointer when the timer
    // fires, not when the click is scheduled. A null slot is recorded as "none" and nothing is
    // clicked, so a dialog that never opened still shows up in seen_.
    host_->At(delayMs, [this, &slot, name] {
      seen_.push_back(slot != nullptr ? slot->GetWindowClassName() : "none");
      if (slot != nullptr) {
        EXPECT_TRUE(host_->Click(*slot, name)) << name;
      }
    });
  }

  // Walks to page 3, answering the one /v1/cv request with order ORD-1 before finishing
  // initialisation. ASSERT_EQ in a void helper only returns from this helper, so the calling test
  // goes on after a failure.
  void ReachPaymentPage() {
    OpenWizard(Catalogue(1, 0, 1));
    server_.Answer("/v1/cv", support::Reply::Json(PaymentAnswer("ORD-1", "pay:1")));
    Click("ButtonInit");
    SettleRequests("/v1/cv", 1);
    FinishInitialisation();
    ASSERT_EQ(g_currentPage, 3);
  }

  bool Closed() {
    // Pumps the host until the window is destroyed or the 2000 limit runs out, then reports the
    // window's state itself rather than PumpUntil's result.
    host_->PumpUntil([this] { return !window_->IsWindow(); }, 2000);
    return !window_->IsWindow();
  }

  // Window class names, or "none", in the order the scheduled clicks fired. Tests compare the
  // list, or its size, to count the dialogs that were met.
  std::vector<std::string> seen_;
};

// The close dialog is modal, so Click("ButtonClose") does not return until that dialog ends. The
// OK click therefore has to be scheduled first, and it fires inside the dialog's loop.
TEST_F(CloseFlowTest, QuittingBeforeAnyPaymentAsksOnceAndEnds) {
  OpenWizard(Catalogue(1, 0));
  ClickInDialog(g_closeDialog, "ButtonOK");
  Click("ButtonClose");
  EXPECT_TRUE(Closed());
  EXPECT_EQ(seen_, std::vector<std::string>{wizardnames::kCloseDialog.windowClass});
  // The global slot is cleared once the confirmed dialog has ended.
  EXPECT_EQ(g_closeDialog, nullptr);
}

TEST_F(CloseFlowTest, CancelAndTheDialogsOwnCloseKeepTheWizard) {
  OpenWizard(Catalogue(1, 0));
  // Each pass opens the dialog again and adds one entry to seen_. Neither Cancel nor the dialog's
  // own close button destroys the wizard.
  for (const char* button : {"ButtonCancel", "ButtonClose"}) {
    ClickInDialog(g_closeDialog, button);
    Click("ButtonClose");
    EXPECT_TRUE(window_->IsWindow()) << button;
  }
  // The system close command goes through the same confirmation.
  ClickInDialog(g_closeDialog, "ButtonOK");
  ASSERT_TRUE(host_->RequestClose(*window_));
  EXPECT_TRUE(Closed());
  // Two dismissed dialogs plus the one confirmed after RequestClose give three entries.
  EXPECT_EQ(seen_.size(), 3u);
}

TEST_F(CloseFlowTest, CloseDialogAsksTheQuestion) {
  OpenWizard(Catalogue(1, 0));
  std::string question;
  host_->At(100, [&] {
    // The label is read while the dialog is still up; Cancel then ends it so that Click can
    // return.
    question = g_closeDialog->FindControl<ui::CTextUI>("TextClose")->GetText();
    host_->Click(*g_closeDialog, "ButtonCancel");
  });
  Click("ButtonClose");
  EXPECT_EQ(question, "确定退出Vellicor-安装向导？");
}

TEST_F(CloseFlowTest, UnpaidPlayerGetsTheCouponOnceAndAcceptingAsksAgainWithIt) {
  ReachPaymentPage();
  // This answer is queued before quitting. Accepting the coupon sends a second /v1/cv request,
  // which is answered with order ORD-2 and the description checked later in TextDesc1.
  server_.Answer("/v1/cv", support::Reply::Json(PaymentAnswer("ORD-2", "pay:2", "优惠订单")));
  bool maskShown = false;
  std::string couponText;
  ClickInDialog(g_closeDialog, "ButtonOK");
  // At 200 the close dialog has already been confirmed at 100, and the coupon dialog is up with
  // Mask shown behind it. The coupon's OK click comes at 300.
  host_->At(200, [&] {
    maskShown = Control("Mask")->IsVisible();
    couponText =
        g_couponDialog != nullptr ? g_couponDialog->FindControl<ui::CTextUI>("TextCoupon")->GetText() : "";
  });
  ClickInDialog(g_couponDialog, "ButtonOK", 300);
  Click("ButtonClose");
  EXPECT_TRUE(window_->IsWindow());
  // OK on the close dialog leads to the coupon dialog instead of closing the wizard, and accepting
  // the coupon keeps the wizard open.
  EXPECT_EQ(seen_, (std::vector<std::string>{wizardnames::kCloseDialog.windowClass,
                                             wizardnames::kCouponDialog.windowClass}));
  EXPECT_TRUE(maskShown);
  EXPECT_EQ(couponText, "立减10元");
  EXPECT_FALSE(Shown("Mask"));

  SettleRequests("/v1/cv", 2);
  // The second recorded body, at index 1, carries the coupon flag in the tab-indented JSON layout
  // that the request is sent in.
  EXPECT_NE(BodyOf("/v1/cv", 1).find("\t\"cp\" : 1,\n"), std::string::npos);
  EXPECT_EQ(Control("TextDesc1")->GetText(), "优惠订单");

  // The offer is made once: the next quit ends the wizard without it.
  ClickInDialog(g_closeDialog, "ButtonOK");
  Click("ButtonClose");
  EXPECT_TRUE(Closed());
  // The third entry is the close dialog alone; no coupon dialog follows it this time.
  EXPECT_EQ(seen_.size(), 3u);
}

TEST_F(CloseFlowTest, DecliningTheCouponQuits) {
  ReachPaymentPage();
  ClickInDialog(g_closeDialog, "ButtonOK");
  // Closing the coupon dialog counts as declining it: the wizard ends and no second /v1/cv request
  // is sent.
  ClickInDialog(g_couponDialog, "ButtonClose", 300);
  Click("ButtonClose");
  EXPECT_TRUE(Closed());
  EXPECT_EQ(server_.RequestsTo("/v1/cv").size(), 1u);
}

TEST_F(CloseFlowTest, PaidPlayerIsNotOfferedTheCoupon) {
  ReachPaymentPage();
  server_.Answer("/v1/cp", support::Reply::Json(CheckAnswer(2)));
  // After a poll that answers the check with 2 and the paid delay, the wizard must be on page 4.
  NextPaymentPoll();
  PassPaidDelay();
  ASSERT_EQ(g_currentPage, 4);
  ClickInDialog(g_closeDialog, "ButtonOK");
  Click("ButtonClose");
  EXPECT_TRUE(Closed());
  // Only the close dialog was met; a paid order skips the coupon.
  EXPECT_EQ(seen_.size(), 1u);
}

// A payment confirmed behind the open close dialog still moves on; quitting afterwards offers nothing.
TEST_F(CloseFlowTest, PaymentGoesOnBehindTheCloseDialog) {
  ReachPaymentPage();
  server_.Answer("/v1/cp", support::Reply::Json(CheckAnswer(2)));
  int pageWhileOpen = 0;
  // While the dialog's modal loop runs: the next poll finds the order paid and the paid delay passes.
  const unsigned movedOn = kPaymentPollPeriodMs + kPaidDelayMs;
  // Runs after the poll and the paid delay have both elapsed inside the modal loop. It lets the
  // workers end and reads the page.
  host_->At(movedOn + 500, [&] {
    LetWorkersFinish();
    pageWhileOpen = g_currentPage;
  });
  // One poll period later, the page is read again and OK ends the dialog, so the final value is
  // what the page was while the dialog stayed open.
  host_->At(movedOn + kPaymentPollPeriodMs, [&] {
    pageWhileOpen = g_currentPage;
    host_->Click(*g_closeDialog, "ButtonOK");
  });
  Click("ButtonClose");
  // A value of 4 shows the move off page 3 happened while the close dialog was still open.
  EXPECT_EQ(pageWhileOpen, 4);
  EXPECT_TRUE(Closed());
}

TEST_F(CloseFlowTest, ServiceDialogShowsTheTextAndHoldsOffTheSystemClose) {
  ReachPaymentPage();
  std::string text;
  bool stillOpen = false;
  host_->At(100, [&] {
    text = g_serviceDialog->FindControl<ui::CTextUI>("TextService")->GetText();
    // The window manager's close request is ignored while the dialog runs.
    host_->RequestClose(*window_);
    // RequestClose opened no close dialog and left the wizard in place.
    stillOpen = window_->IsWindow() && g_closeDialog == nullptr;
    host_->Click(*g_serviceDialog, "ButtonOK");
  });
  Click("ButtonService");
  EXPECT_EQ(text, "客服QQ：123456");
  EXPECT_TRUE(stillOpen);
  EXPECT_TRUE(window_->IsWindow());
}

TEST_F(CloseFlowTest, CloseFromOutsideNeedsNoDialog) {
  OpenWizard(Catalogue(1, 0));
  // A direct Close ends the wizard without any confirmation dialog.
  window_->Close(1);
  EXPECT_TRUE(Closed());
  EXPECT_TRUE(seen_.empty());
}

}  // namespace
}  // namespace wizardtest
