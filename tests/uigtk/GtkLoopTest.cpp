/*
 * Tests GtkHost's loop on its own: window timers, tasks posted from another thread, nested loops
 * and Quit. Each test builds 40 by 40 windows through Make and records their events with
 * EventRecorder. The loop is driven with PumpUntil, Run or RunNested. Where a test must show that
 * time passed without something firing, a second window's timer serves as its clock.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "DisplayTools.h"
#include "EventRecorder.h"

namespace uigtk {
namespace {

class GtkLoopTest : public testing::Test {
 protected:
  // Every window is made on host_, so all of a test's timers and posts go through one loop.
  std::unique_ptr<ui::HostWindow> Make(EventRecorder& events) {
    ui::HostWindowParams params;
    params.title = "loop";
    params.className = "uigtk-loop";
    params.width = 40;
    params.height = 40;
    return host_.CreateWindow(params, events);
  }

  ui::GtkHost host_;
};

TEST_F(GtkLoopTest, TimerFiresRepeatedlyUntilKilled) {
  EventRecorder events, witness;
  auto window = Make(events);
  auto other = Make(witness);
  window->SetTimer(101, 10);
  ASSERT_TRUE(PumpUntil(host_, [&] { return events.timers.size() >= 3; }));
  window->KillTimer(101);
  const auto fired = events.timers.size();
  // Timer 101 would have fired many times while the witness fires five times at a slower period.
  other->SetTimer(7, 30);
  ASSERT_TRUE(PumpUntil(host_, [&] { return witness.timers.size() >= 5; }));
  EXPECT_EQ(events.timers.size(), fired);
  EXPECT_EQ(events.timers, std::vector<unsigned>(fired, 101));
}

TEST_F(GtkLoopTest, SettingARunningTimerAgainRestartsItsPeriod) {
  EventRecorder events;
  auto window = Make(events);
  window->SetTimer(2, 1000);
  // Timer 1 sets timer 2 again every 10 ms: its period keeps restarting, so it never comes due.
  int restarts = 0;
  events.timer = [&](unsigned id) {
    // Only the first 30 firings of timer 1 restart timer 2. About 30 firings at 10 ms end the pump
    // well before timer 2's 1000 ms could run out.
    if (id == 1 && ++restarts <= 30) window->SetTimer(2, 1000);
  };
  window->SetTimer(1, 10);
  ASSERT_TRUE(PumpUntil(host_, [&] { return restarts >= 30; }));
  window->KillTimer(1);
  EXPECT_EQ(std::count(events.timers.begin(), events.timers.end(), 2u), 0);
  // Left alone, it fires.
  EXPECT_TRUE(
      PumpUntil(host_, [&] { return std::count(events.timers.begin(), events.timers.end(), 2u) > 0; }));
}

TEST_F(GtkLoopTest, TimersDieWithTheirWindowEvenFromTheirOwnHandler) {
  EventRecorder events, witness;
  auto window = Make(events);
  auto other = Make(witness);
  // The first firing destroys the window. Timer 2, due at the same moment, must then never reach
  // the handler, so exactly one firing is recorded.
  events.timer = [&](unsigned) { window.reset(); };
  window->SetTimer(1, 5);
  window->SetTimer(2, 5);
  other->SetTimer(3, 25);
  // Four witness firings at 25 ms give timer 2 ample time to fire if it had survived its window.
  ASSERT_TRUE(PumpUntil(host_, [&] { return witness.timers.size() >= 4; }));
  EXPECT_EQ(window, nullptr);
  EXPECT_EQ(events.timers.size(), 1u);
}

TEST_F(GtkLoopTest, PostsFromAnotherThreadRunOnTheUiThreadInOrder) {
  constexpr int kTasks = 2000;
  const auto uiThread = std::this_thread::get_id();
  std::vector<int> order;
  bool allOnUiThread = true;
  // Posting from a second thread while the UI thread pumps makes posting and running overlap.
  std::thread poster([&] {
    for (int i = 0; i < kTasks; ++i) {
      host_.Post([&, i] {
        order.push_back(i);
        allOnUiThread = allOnUiThread && std::this_thread::get_id() == uiThread;
      });
    }
  });
  const bool ran = PumpUntil(
      host_, [&] { return order.size() == kTasks; }, 20000);
  // Joined before any assertion, so a failure never leaves the thread running over the captured
  // locals.
  poster.join();
  ASSERT_TRUE(ran);
  EXPECT_TRUE(allOnUiThread);
  for (int i = 0; i < kTasks; ++i) ASSERT_EQ(order[i], i);
}

TEST_F(GtkLoopTest, TaskThatRunsANestedLoopDoesNotHoldUpLaterTasks) {
  std::vector<std::string> log;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  host_.Post([&] {
    log.push_back("modal begins");
    // Ends once both later tasks have run (log size 3) or after 5 s. The expected order shows they
    // ran inside this nested loop.
    host_.RunNested([&] { return log.size() >= 3 || std::chrono::steady_clock::now() > deadline; });
    log.push_back("modal ends");
  });
  host_.Post([&] { log.push_back("second"); });
  host_.Post([&] { log.push_back("third"); });
  ASSERT_TRUE(PumpUntil(host_, [&] { return log.size() == 4; }));
  EXPECT_EQ(log, (std::vector<std::string>{"modal begins", "second", "third", "modal ends"}));
}

TEST_F(GtkLoopTest, NestedLoopsReturnInnermostFirst) {
  std::vector<std::string> log;
  bool innerDone = false, outerDone = false;
  host_.Post([&] {
    host_.Post([&] {
      // The inner loop waits for innerDone. The task that sets it was posted before the outer loop
      // started, so it runs inside the inner loop.
      host_.RunNested([&] { return innerDone; });
      log.push_back("inner returned");
      host_.Post([&] { outerDone = true; });
    });
    host_.Post([&] { innerDone = true; });
    host_.RunNested([&] { return outerDone; });
    log.push_back("outer returned");
  });
  ASSERT_TRUE(PumpUntil(host_, [&] { return log.size() == 2; }));
  EXPECT_EQ(log, (std::vector<std::string>{"inner returned", "outer returned"}));
}

TEST_F(GtkLoopTest, QuitEndsNestedLoopsAndRun) {
  bool nestedReturned = false;
  host_.Post([&] {
    host_.Post([&] { host_.Quit(5); });
    // This loop never ends by itself; Quit(5) ends it and also makes the outer Run return 5.
    host_.RunNested([] { return false; });
    nestedReturned = true;
  });
  EXPECT_EQ(host_.Run(), 5);
  EXPECT_TRUE(nestedReturned);

  // A quit asked for before the loop runs ends the next Run at once, and only that one.
  host_.Quit(7);
  EXPECT_EQ(host_.Run(), 7);
  // The earlier Quit has been spent, so this Run waits for the posted Quit(8).
  host_.Post([&] { host_.Quit(8); });
  EXPECT_EQ(host_.Run(), 8);
}

}  // namespace
}  // namespace uigtk
