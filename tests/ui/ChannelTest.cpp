/*
 * Checks that a window channel's Send, called from a worker thread, blocks the worker until the
 * message has been handled on the UI thread, and that a Send from the UI thread itself is handled
 * at once. Each test opens a window through the headless fixture and installs an onMessage hook
 * that records what arrives. It then sends from worker threads while the test thread pumps the
 * host. The cases cover delivery order, release of a blocked worker when its window closes or its
 * window object is destroyed, and a handler that runs a modal loop.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "TestSkin.h"
#include "ui/WindowChannel.h"
#include "ui/WindowMessages.h"

namespace uitest {
namespace {

constexpr unsigned kFirst = ui::kMsgApp + 101;
constexpr unsigned kSecond = ui::kMsgApp + 102;
// Bound for every wait in these tests; WaitForWaitingTasks reads it as milliseconds.
constexpr unsigned kBound = 5000;

class ChannelTest : public HeadlessTest {
 protected:
  // Waits (bounded) until the worker has queued its message with the host.
  bool WaitForWaitingTasks(std::size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBound);
    // Spins with yield instead of sleeping, so the count is seen soon after the worker posts;
    // gives false once the bound has passed.
    while (Host().WaitingTasks() < count) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::yield();
    }
    return true;
  }
};

TEST_F(ChannelTest, AWorkersMessageIsHandledOnTheUiThreadWhileTheWorkerWaits) {
  auto window = Open();
  const std::thread::id uiThread = std::this_thread::get_id();
  std::thread::id handledOn;
  std::string seen;
  window->onMessage = [&](const TestWindow::Message& m) {
    if (m.message == kFirst) {
      handledOn = std::this_thread::get_id();
      // The pointer leads into the worker's stack; it can only be read because Send keeps the
      // worker blocked until this handler returns.
      seen = *reinterpret_cast<const std::string*>(m.lParam);
    }
    return false;
  };
  std::atomic<bool> delivered{false};
  std::thread worker([channel = window->GetChannel(), &delivered] {
    const std::string payload = "on the worker's stack";
    delivered = channel->Send(kFirst, reinterpret_cast<std::intptr_t>(&payload));
  });
  // Nothing handles the worker's message unless this thread pumps; delivered turns true only after
  // the handler has run.
  EXPECT_TRUE(Host().PumpUntil([&] { return delivered.load(); }, kBound));
  worker.join();
  EXPECT_TRUE(delivered);
  EXPECT_EQ(handledOn, uiThread);
  EXPECT_EQ(seen, "on the worker's stack");
  ASSERT_EQ(window->Count(kFirst), 1);
  // Send carries only an lParam, so the recorded wParam is 0.
  EXPECT_EQ(window->messages.back().wParam, 0u);
}

TEST_F(ChannelTest, MessagesOfOneWorkerArriveInOrderAndOnTheUiThreadAtOnce) {
  auto window = Open();
  std::vector<std::intptr_t> order;
  window->onMessage = [&](const TestWindow::Message& m) {
    if (m.message == kFirst) order.push_back(m.lParam);
    return false;
  };
  EXPECT_TRUE(window->GetChannel()->Send(kFirst, -1));  // the UI thread itself: handled at once
  EXPECT_EQ(order, (std::vector<std::intptr_t>{-1}));
  std::atomic<int> sent{0};
  std::thread worker([channel = window->GetChannel(), &sent] {
    for (int i = 0; i < 20; ++i) sent += channel->Send(kFirst, i) ? 1 : 0;
  });
  EXPECT_TRUE(Host().PumpUntil([&] { return sent.load() == 20; }, kBound));
  worker.join();
  // 21 entries: the -1 sent from the UI thread plus the worker's 20.
  ASSERT_EQ(order.size(), 21u);
  // The +1 skips the -1, so the worker's values must follow in the order they were sent.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(order[static_cast<std::size_t>(i) + 1], i);
}

TEST_F(ChannelTest, AWorkerBlockedOnAWindowThatClosesIsReleased) {
  auto window = Open();
  window->Close(1);  // queued before the worker's message
  std::atomic<bool> done{false};
  bool result = true;
  std::thread worker([channel = window->GetChannel(), &done, &result] {
    result = channel->Send(kFirst, 0);
    done = true;
  });
  // Waiting for all three makes the close sit ahead of the worker's message before anything runs.
  ASSERT_TRUE(WaitForWaitingTasks(3));  // the posted show, the close and the worker's message
  // Runs the queued tasks in order; the close runs first, so the worker's message finds no window
  // and is never handled.
  Host().Advance(0);
  EXPECT_TRUE(Host().PumpUntil([&] { return done.load(); }, kBound));
  worker.join();
  EXPECT_FALSE(result);
  EXPECT_FALSE(window->IsWindow());
  EXPECT_EQ(window->Count(kFirst), 0);
  // Later senders return at once.
  std::thread late([channel = window->GetChannel(), &result] { result = channel->Send(kFirst, 0); });
  late.join();
  EXPECT_FALSE(result);
}

TEST_F(ChannelTest, AWorkerBlockedOnAWindowObjectThatIsDestroyedIsReleased) {
  auto window = Open();
  // Held apart from the window so the channel outlives it and IsClosed can be asked afterwards.
  const std::shared_ptr<ui::WindowChannel> channel = window->GetChannel();
  std::atomic<bool> done{false};
  bool result = true;
  std::thread worker([channel, &done, &result] {
    result = channel->Send(kFirst, 0);
    done = true;
  });
  ASSERT_TRUE(WaitForWaitingTasks(2));  // the window's posted show and the worker's message
  // Destroying the window object while the worker waits must release it; join follows with no
  // pumping, so nothing else can free it.
  window.reset();
  worker.join();
  EXPECT_TRUE(done);
  EXPECT_FALSE(result);
  EXPECT_TRUE(channel->IsClosed());
  Host().Advance(0);  // the posted tasks find nothing to do
}

TEST_F(ChannelTest, AHandlerMayRunAModalLoopThatHandlesLaterMessages) {
  auto owner = Open();
  TestWindow dialog;
  ASSERT_TRUE(dialog.Create(owner.get(), "dialog"));
  std::vector<unsigned> handled;
  std::uintptr_t modalResult = 0;
  std::atomic<bool> firstSent{false}, secondSent{false};
  std::thread second;
  owner->onMessage = [&](const TestWindow::Message& m) {
    if (m.message == kFirst) {
      handled.push_back(kFirst);
      // A second worker speaks while the first message's handler runs a modal dialog.
      second = std::thread(
          [channel = owner->GetChannel(), &secondSent] { secondSent = channel->Send(kSecond, 0); });
      modalResult = dialog.ShowModal();
      handled.push_back(kFirst + 1000);
    } else if (m.message == kSecond) {
      handled.push_back(kSecond);
      // Ends the modal loop, so ShowModal returns 5 and the first handler resumes after kSecond
      // was handled.
      dialog.Close(5);
    }
    return false;
  };
  std::thread first([channel = owner->GetChannel(), &firstSent] { firstSent = channel->Send(kFirst, 0); });
  EXPECT_TRUE(Host().PumpUntil([&] { return firstSent.load() && secondSent.load(); }, kBound));
  first.join();
  // The second thread exists only if the kFirst handler ran.
  if (second.joinable()) second.join();
  EXPECT_EQ(modalResult, 5u);
  EXPECT_EQ(handled, (std::vector<unsigned>{kFirst, kSecond, kFirst + 1000}));
}

}  // namespace
}  // namespace uitest
