// A second start while the first wizard is shutting down: the first instance's object goes while the
// second connects and sends its request, at every stage of that request (not yet taken, taken and being
// read, read). The second is never held up and never counts as the first; the first never answers once
// it is gone; a request being read outlives it safely.

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "platform/SingleInstance.h"
#include "polling/PollUntil.h"
#include "support/TempFolder.h"

namespace {

using platform::SingleInstance;
using Clock = std::chrono::steady_clock;

constexpr int kRounds = 60;

// Runs the default main context, as the shell's loop does, until `done` holds or `bound` passes.
template <class Done>
bool IterateUntil(Done done, std::chrono::milliseconds bound) {
  return polling::TurnUntil(done, bound, [] {
    if (!g_main_context_iteration(nullptr, FALSE))
      std::this_thread::sleep_for(std::chrono::microseconds(200));
  });
}

TEST(InstanceShutdownRaceTest, FirstGoesWhileTheSecondAsks) {
  support::TempFolder temp;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    // A folder of its own each round: the lock of a first instance lasts as long as the process.
    const std::string folder = (temp.path() / ("run" + std::to_string(round))).string();
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);

    auto gone = std::make_shared<std::atomic<bool>>(false);
    auto first = std::make_unique<SingleInstance>("Quorvane-1", folder);
    ASSERT_TRUE(first->IsFirst());
    int presented = 0;
    first->OnPresentRequest([gone, &presented](const std::string&) {
      EXPECT_FALSE(*gone) << "presented after the instance was gone";
      ++presented;
    });

    std::atomic<bool> asked{false};
    std::atomic<bool> secondWasFirst{false};
    std::thread second([&] {
      SingleInstance instance("Quorvane-1", folder);
      secondWasFirst = instance.IsFirst();
      // Reached or not, depending on how far the first had gone; either way the second start ends.
      instance.AskFirstToPresent("token-" + std::to_string(round));
      asked = true;
    });
    // The first's loop serves the socket a little, more in each round, and then the instance goes.
    const auto serveUntil = Clock::now() + std::chrono::microseconds(100 * (round % 20));
    while (Clock::now() < serveUntil) g_main_context_iteration(nullptr, FALSE);
    first.reset();
    *gone = true;

    // The shell's loop runs on until the process ends; the second must be done well within its bound.
    ASSERT_TRUE(IterateUntil([&] { return asked.load(); }, std::chrono::seconds(5)));
    second.join();
    EXPECT_FALSE(secondWasFirst);
    EXPECT_LE(presented, 1);
  }
  // Requests still being read when their instance went end within their own bound of two seconds, and
  // leave nothing behind for the leak check of the sanitizer build.
  IterateUntil([] { return false; }, std::chrono::milliseconds(2500));
}

}  // namespace
