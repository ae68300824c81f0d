/*
 * Drives windows on the headless host's simulated clock: showing and presenting, control and
 * window timers, the message loop and its quit code, modal loops and their bound, the order of
 * close and destroy, the window manager's close request, centring, and DPI scaling. Host().Advance
 * moves simulated time forward and delivers whatever falls due, so the times asserted here are
 * exact milliseconds and not real waits. Timers reads the ids of timer messages from those a
 * TestWindow recorded, in the order they arrived.
 */
#include <gtest/gtest.h>

#include "TestSkin.h"
#include "ui/DpiScale.h"
#include "ui/WindowChannel.h"
#include "ui/WindowCore.h"
#include "ui/WindowMessages.h"
#include "ui/controls/LoadingUI.h"

namespace uitest {
namespace {

class WindowTest : public HeadlessTest {
 protected:
  // The timer id travels in wParam.
  static std::vector<std::uintptr_t> Timers(const TestWindow& window) {
    std::vector<std::uintptr_t> ids;
    for (const auto& m : window.messages) {
      if (m.message == ui::kMsgTimer) ids.push_back(m.wParam);
    }
    return ids;
  }
};

TEST_F(WindowTest, TheWindowIsShownOnceTheLoopRuns) {
  auto window = Open();
  EXPECT_FALSE(Host().NativeOf(*window)->IsVisible());
  // Advance(0) runs what is pending at the present moment without moving the clock; the window is
  // first shown then.
  Host().Advance(0);
  EXPECT_TRUE(Host().NativeOf(*window)->IsVisible());
  EXPECT_EQ(Host().NativeOf(*window)->Params().className, "Test-Window");
  EXPECT_EQ(Host().NativeOf(*window)->Params().title, "test");
  // Presenting raises the window; a minimised one stays minimised.
  window->Minimize();
  EXPECT_TRUE(Host().NativeOf(*window)->IsMinimized());
  window->Present("token-of-the-second-start");
  EXPECT_TRUE(Host().NativeOf(*window)->IsMinimized());
  EXPECT_TRUE(Host().NativeOf(*window)->IsPresented());
  EXPECT_EQ(Host().NativeOf(*window)->ActivationToken(), "token-of-the-second-start");
}

TEST_F(WindowTest, TheSpinnerTicksOnlyWhileStarted) {
  auto window = Open();
  auto* spin = window->FindControl<ui::CLoadingUI>("Spin");  // time 50
  // 500 ms pass before Start, and the step does not move.
  Host().Advance(500);
  EXPECT_FALSE(spin->IsRunning());
  EXPECT_EQ(spin->GetStep(), 0);
  spin->Start();
  EXPECT_TRUE(spin->IsRunning());
  Host().Advance(500);
  // 500 ms at 50 ms per step gives 10 steps.
  EXPECT_EQ(spin->GetStep(), 10);
  spin->Stop();
  EXPECT_FALSE(spin->IsRunning());
  Host().Advance(500);
  EXPECT_EQ(spin->GetStep(), 10);
  spin->Start();
  Host().Advance(100);
  // Start keeps step 10, and 100 ms adds 2 steps: 10 + 2 = 12 wraps to 0.
  EXPECT_EQ(spin->GetStep(), 0);  // 12 steps make a turn
  // The control's timer is not one of the window's.
  EXPECT_TRUE(Timers(*window).empty());
}

TEST_F(WindowTest, TimersFireByIdAndARestartRestartsThePeriod) {
  auto window = Open();
  window->SetTimer(101, 50);
  window->SetTimer(102, 120);
  Host().Advance(175);
  // 101 fires at 50, 100 and 150 ms and 102 at 120 ms, so in time order they come as 101, 101,
  // 102, 101.
  EXPECT_EQ(Timers(*window), (std::vector<std::uintptr_t>{101, 101, 102, 101}));
  window->SetTimer(101, 50);  // at 175: next tick at 225, not 200
  window->messages.clear();
  // 40 ms reaches 215, before the restarted tick at 225; the next 10 ms reach it.
  Host().Advance(40);
  EXPECT_TRUE(Timers(*window).empty());
  Host().Advance(10);
  EXPECT_EQ(Timers(*window), (std::vector<std::uintptr_t>{101}));
  EXPECT_TRUE(Host().NativeOf(*window)->HasTimer(101));
  window->KillTimer(101);
  window->KillTimer(102);
  EXPECT_FALSE(Host().NativeOf(*window)->HasTimer(101));
  Host().Advance(1000);
  // After both timers are killed, the one entry left is the tick at 225 recorded before; the extra
  // 1000 ms add none.
  EXPECT_EQ(Timers(*window).size(), 1u);
}

TEST_F(WindowTest, MessageLoopRunsTimersUntilPostQuitMessage) {
  auto window = Open();
  window->onMessage = [&](const TestWindow::Message& m) {
    // The tick is recorded before the hook sees it, so the count reaches 3 on the third tick, at
    // 300 ms.
    if (m.message == ui::kMsgTimer && Timers(*window).size() == 3) ui::PostQuitMessage(3);
    return false;
  };
  window->SetTimer(101, 100);
  ui::MessageLoop();
  EXPECT_EQ(Host().QuitCode(), 3);
  EXPECT_EQ(Host().Now(), 300u);
  EXPECT_TRUE(Host().NativeOf(*window)->IsVisible());
}

TEST_F(WindowTest, AModalLoopThatNeverEndsGivesUpAtItsBound) {
  auto owner = Open();
  TestWindow dialog;
  ASSERT_TRUE(dialog.Create(owner.get(), "dialog"));
  dialog.SetTimer(5, 100);
  // The ten ticks of the 100 ms timer expected below come to 1000 ms.
  Host().SetLoopBounds(1000, 100);
  // Given up at its bound, the modal loop returns 0 and leaves the dialog open but no longer
  // modal, for the native window and for its accessible tree alike.
  EXPECT_EQ(dialog.ShowModal(), 0u);
  EXPECT_TRUE(dialog.IsWindow());
  EXPECT_EQ(Timers(dialog).size(), 10u);
  EXPECT_FALSE(Host().NativeOf(dialog)->IsModal()) << "left open, no longer modal";
  EXPECT_FALSE(dialog.GetCore()->OnAccessibleTree().states.modal);
}

TEST_F(WindowTest, CloseIsPostedThenDestroysWithDestroyLast) {
  auto window = Open();
  window->SetTimer(101, 10);
  window->messages.clear();
  // Close is only posted: the window still exists until the loop runs.
  window->Close(7);
  EXPECT_TRUE(window->IsWindow());
  Host().Advance(0);
  EXPECT_FALSE(window->IsWindow());
  // Only close, carrying its result in wParam, then destroy arrive; the 10 ms timer never fired
  // because Advance(0) did not move the clock.
  ASSERT_EQ(window->messages.size(), 2u);
  EXPECT_EQ(window->messages[0].message, ui::kMsgClose);
  EXPECT_EQ(window->messages[0].wParam, 7u);
  EXPECT_EQ(window->messages[1].message, ui::kMsgDestroy);
  Host().Advance(100);  // its timers died with it
  EXPECT_EQ(window->messages.size(), 2u);
  ASSERT_NE(window->GetChannel(), nullptr);
  // The channel object outlives the window, but sending through it fails once the window is
  // destroyed.
  EXPECT_FALSE(window->GetChannel()->Send(ui::kMsgApp + 1, 0));
}

TEST_F(WindowTest, TheWindowManagersCloseRequestComesAsSysCommandAndClosesWithZeroUnlessHandled) {
  auto window = Open();
  bool keep = true;
  window->onMessage = [&](const TestWindow::Message& m) {
    // While keep is true, the hook handles the SC_CLOSE system command, and that handling stops
    // the close before any close message.
    return keep && m.message == ui::kMsgSysCommand && m.wParam == ui::kScClose;
  };
  ASSERT_TRUE(Host().RequestClose(*window));
  Host().Advance(0);
  EXPECT_TRUE(window->IsWindow());
  EXPECT_EQ(window->Count(ui::kMsgSysCommand), 1);
  EXPECT_EQ(window->Count(ui::kMsgClose), 0);

  keep = false;
  ASSERT_TRUE(Host().RequestClose(*window));
  Host().Advance(0);
  EXPECT_FALSE(window->IsWindow());
  ASSERT_EQ(window->Count(ui::kMsgClose), 1);
  // The close message is the second to last one, just before destroy, and carries 0.
  EXPECT_EQ(window->messages[window->messages.size() - 2].wParam, 0u);
}

TEST_F(WindowTest, AHandledCloseKeepsTheWindow) {
  auto window = Open();
  // Handling the close message keeps the window, and no destroy follows.
  window->onMessage = [](const TestWindow::Message& m) { return m.message == ui::kMsgClose; };
  window->Close(1);
  Host().Advance(0);
  EXPECT_TRUE(window->IsWindow());
  EXPECT_EQ(window->Count(ui::kMsgDestroy), 0);
}

TEST_F(WindowTest, ShowModalReturnsTheCloseResultWhileTimersKeepFiring) {
  auto owner = Open();
  owner->SetTimer(101, 50);
  TestWindow dialog;
  ASSERT_TRUE(dialog.Create(owner.get(), "dialog"));
  bool ownerDisabledDuringModal = false;
  dialog.onMessage = [&](const TestWindow::Message& m) {
    if (m.message == ui::kMsgTimer && m.wParam == 5) {
      // The owner's sensitivity is sampled while the modal loop runs, because it changes back once
      // the loop ends.
      ownerDisabledDuringModal = !Host().NativeOf(*owner)->IsSensitive();
      // The third tick, at 300 ms, closes the dialog with 42, which is why Now() reads 300.
      if (Timers(dialog).size() == 3) dialog.Close(42);
    }
    return false;
  };
  dialog.SetTimer(5, 100);
  EXPECT_EQ(dialog.ShowModal(), 42u);
  EXPECT_FALSE(dialog.IsWindow());
  EXPECT_TRUE(ownerDisabledDuringModal);
  EXPECT_TRUE(Host().NativeOf(*owner)->IsSensitive());
  EXPECT_GE(Timers(*owner).size(), 5u);  // 300 ms of the owner's 50 ms timer ran meanwhile
  EXPECT_EQ(Host().Now(), 300u);
}

TEST_F(WindowTest, ShowModalEndedByTheWindowManagerReturnsZero) {
  auto owner = Open();
  TestWindow dialog;
  ASSERT_TRUE(dialog.Create(owner.get(), "dialog"));
  // Host().At runs the request at simulated 200 ms, inside the modal loop.
  Host().At(200, [&] { Host().RequestClose(dialog); });
  EXPECT_EQ(dialog.ShowModal(), 0u);
  EXPECT_EQ(dialog.Count(ui::kMsgDestroy), 1);
}

TEST_F(WindowTest, AClickInsideAModalDialogClosesItWithItsResult) {
  auto owner = Open();
  TestWindow dialog;
  ASSERT_TRUE(dialog.Create(owner.get(), "dialog"));
  dialog.onNotify = [&](ui::TNotifyUI& msg) {
    if (msg.sType == "click" && msg.pSender->GetName() == "Btn") dialog.Close(1);
  };
  // The owner takes no clicks while the dialog runs.
  Host().At(10, [&] { Host().Click(*owner, "Btn"); });
  // The dialog's click at 20 ms closes it with 1; the owner's click at 10 ms gives no
  // notification.
  Host().At(20, [&] { Host().Click(dialog, "Btn"); });
  EXPECT_EQ(dialog.ShowModal(), 1u);
  EXPECT_TRUE(owner->notifications.empty());
}

TEST_F(WindowTest, CenterWindowCentresOnTheOwnerOrTheWorkAreaAndStaysInside) {
  Host().SetWorkArea({0, 0, 1000, 800});
  auto owner = Open();
  owner->CenterWindow();
  // The 400 x 300 window in a 1000 x 800 work area: (1000 - 400) / 2 = 300 and (800 - 300) / 2 =
  // 250.
  EXPECT_EQ(Host().NativeOf(*owner)->Frame(), (ui::Rect{300, 250, 400, 300}));
  Host().NativeOf(*owner)->Move(-100, 600);
  TestWindow dialog;
  ASSERT_TRUE(dialog.Create(owner.get(), "dialog"));
  dialog.CenterWindow();
  // Centred on the owner at -100, 600 with the same size, the dialog would sit at -100, 600; kept
  // inside the work area it moves to 0 and 800 - 300 = 500.
  EXPECT_EQ(Host().NativeOf(dialog)->Frame(), (ui::Rect{0, 500, 400, 300}));
  owner->Minimize();
  dialog.CenterWindow();
  // With the owner minimised, the dialog centres on the work area instead.
  EXPECT_EQ(Host().NativeOf(dialog)->Frame(), (ui::Rect{300, 250, 400, 300}));
}

TEST(DpiScale, DpiIsRoundedTo24DpiStepsAndLoweredUntilTheWindowFits) {
  struct Case {
    int dpi;
    int scale;
  };
  for (const Case c :
       {Case{96, 100}, Case{120, 125}, Case{144, 150}, Case{168, 175}, Case{192, 200}, Case{110, 125},
        Case{100, 100}, Case{480, 500}, Case{960, 500}, Case{48, 100}, Case{0, 100}}) {
    // DPI rounds to the nearest multiple of 24 and 96 DPI is 100 %: 110 / 24 is about 4.6, which
    // rounds to 5 steps, 120 DPI and 125 %; 100 rounds to 4 steps and 100 %. The scale stays
    // between 100 and 500.
    EXPECT_EQ(ui::ScaleForDpi(c.dpi), c.scale) << c.dpi;
  }
  // 920 x 720 at 200 % is 1840 x 1440, at 175 % it is 1610 x 1260 and at 150 % it is 1380 x 1080,
  // all too tall for 1040; 125 % gives 1150 x 900, which fits.
  EXPECT_EQ(ui::ChooseScale(192, {920, 720}, {0, 0, 1920, 1040}), 125);
  EXPECT_EQ(ui::ChooseScale(192, {920, 720}, {0, 0, 3840, 2160}), 200);
  // Even 100 % does not fit 800 x 600, yet the scale never goes below 100.
  EXPECT_EQ(ui::ChooseScale(144, {920, 720}, {0, 0, 800, 600}), 100);
}

TEST_F(WindowTest, ADpiChangeRescalesThenReachesTheWindow) {
  auto window = Open();
  EXPECT_EQ(window->GetDPIObj().scale, 100);
  ui::DpiInfo seen;
  window->onMessage = [&](const TestWindow::Message& m) {
    if (m.message == ui::kMsgDpiChanged) seen = window->GetDPIObj();
    return false;
  };
  Host().SetDpi(144);
  EXPECT_EQ(window->Count(ui::kMsgDpiChanged), 1);
  EXPECT_EQ(seen.scale, 150);
  EXPECT_EQ(seen.previousScale, 100);
  // 400 logical pixels at 150 % is 600.
  EXPECT_EQ(Host().NativeOf(*window)->Frame().width, 600);
  // Btn at 10,40 with size 100 x 30 covers 15..165 by 60..105 at 150 %, so 23,68 lies inside it
  // and shows the 150 % image's colour.
  EXPECT_EQ(Host().Render(*window)->At(23, 68), kNormal150);
  EXPECT_EQ(window->FindControl("Btn")->GetPos(), (ui::Rect{10, 40, 100, 30}));  // layout stays logical
  // 150 DPI rounds to 144, which is 150 %, the scale already in use.
  Host().SetDpi(150);  // rounds to the same scale: nothing changes
  EXPECT_EQ(window->Count(ui::kMsgDpiChanged), 1);
  Host().SetWorkArea({0, 0, 700, 500});
  Host().SetDpi(192);  // 200 % would not fit: 175 % is 700 x 525, 150 % fits
  // 200 % and 175 % do not fit in 700 x 500, and 150 % (600 x 450) is the present scale, so no new
  // message is sent.
  EXPECT_EQ(window->Count(ui::kMsgDpiChanged), 1);
  EXPECT_EQ(window->GetDPIObj().scale, 150);
}

}  // namespace
}  // namespace uitest
