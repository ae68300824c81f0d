// The queue between the thread that decodes an archive and the one that writes it: it holds no more than
// its bound, hands placements over in order, and a stop ends either side's wait, so that a failure on one
// side can never leave the other waiting for ever.
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "install/PlacementQueue.h"
#include "install/QueuedPlacer.h"

namespace install {
namespace {

Placement BlockOf(std::size_t size, std::int64_t offset) {
  return placement::Block{std::vector<char>(size, 'x'), offset, static_cast<std::int64_t>(size)};
}

std::int64_t OffsetOf(const Placement& placement) {
  return std::get<placement::Block>(placement).offset;
}

// Room for exactly `count` blocks of `size` bytes.
std::size_t RoomFor(std::size_t count, std::size_t size) {
  return count * Footprint(BlockOf(size, 0));
}

// However far the writer falls behind, the reader is never more than the bound ahead of it.
TEST(PlacementQueueTest, HoldsNoMoreThanItsBound) {
  constexpr std::size_t kHeld = 4;
  constexpr int kBlocks = 2000;
  PlacementQueue queue(RoomFor(kHeld, 1000));
  std::atomic<int> pushed{0};
  std::thread reader([&] {
    for (int i = 0; i < kBlocks; ++i) {
      ASSERT_TRUE(queue.Push(BlockOf(1000, i)));
      pushed.fetch_add(1);
    }
    queue.Close();
  });
  int popped = 0;
  while (std::optional<Placement> next = queue.Pop()) {
    EXPECT_EQ(OffsetOf(*next), popped);
    ++popped;
    // Taken once this one is out of the queue: what the reader has pushed since is in the queue.
    EXPECT_LE(pushed.load() - popped, static_cast<int>(kHeld));
    std::this_thread::yield();
  }
  reader.join();
  EXPECT_EQ(popped, kBlocks);
}

// A block larger than the whole bound still goes through, once the queue is empty.
TEST(PlacementQueueTest, ABlockLargerThanTheBoundWaitsForAnEmptyQueue) {
  PlacementQueue queue(RoomFor(1, 10));
  ASSERT_TRUE(queue.Push(BlockOf(10, 0)));
  std::thread reader([&] { EXPECT_TRUE(queue.Push(BlockOf(1 << 20, 1))); });
  ASSERT_TRUE(queue.Pop().has_value());
  const std::optional<Placement> large = queue.Pop();
  reader.join();
  ASSERT_TRUE(large.has_value());
  EXPECT_EQ(OffsetOf(*large), 1);
}

// Whether the other side is already waiting or not yet, a stop ends its wait: a full queue's reader gets
// false, an empty queue's writer nothing.
TEST(PlacementQueueTest, AStopEndsTheWaitOfEitherSide) {
  PlacementQueue full(RoomFor(1, 10));
  ASSERT_TRUE(full.Push(BlockOf(10, 0)));
  std::thread reader([&] { EXPECT_FALSE(full.Push(BlockOf(10, 1))); });
  PlacementQueue empty(RoomFor(1, 10));
  std::thread writer([&] { EXPECT_FALSE(empty.Pop().has_value()); });
  full.Stop();
  empty.Stop();
  reader.join();
  writer.join();
  EXPECT_FALSE(full.Pop().has_value()) << "a stopped queue drops what it held";
}

// A closed queue hands over what it holds, in order, and then nothing.
TEST(PlacementQueueTest, AClosedQueueIsDrainedInOrder) {
  PlacementQueue queue(RoomFor(8, 10));
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(queue.Push(BlockOf(10, i)));
  std::thread writer([&] {
    for (int i = 0; i < 3; ++i) {
      const std::optional<Placement> next = queue.Pop();
      ASSERT_TRUE(next.has_value());
      EXPECT_EQ(OffsetOf(*next), i);
    }
    EXPECT_FALSE(queue.Pop().has_value());
  });
  queue.Close();
  writer.join();
  EXPECT_FALSE(queue.stopped());
}

// A placer that records the blocks it is given and fails at the one at `failAt`.
class FailingPlacer final : public EntryPlacer {
 public:
  explicit FailingPlacer(std::int64_t failAt) : failAt_(failAt) {}
  bool TakeEntry() override { return true; }
  bool MakeFolder(const EntryPath&, mode_t, const EntryTimes&) override { return true; }
  bool CreateFile(const EntryPath&, mode_t, const EntryTimes&) override { return true; }
  bool Write(const void*, std::size_t, std::int64_t offset, std::int64_t) override {
    offsets.push_back(offset);
    return offset != failAt_;
  }
  bool FinishFile() override { return true; }
  bool MakeSymlink(const EntryPath&, const std::string&, const EntryTimes&) override { return true; }
  bool MakeHardLink(const EntryPath&, const EntryPath&) override { return true; }
  std::vector<std::int64_t> offsets;

 private:
  std::int64_t failAt_;
};

// The writer's failure stops the queue: the reader, waiting on a full queue or about to, gets false and
// goes no further, and nothing after the failed block is made.
TEST(PlacementQueueTest, AFailedPlacementStopsTheReader) {
  PlacementQueue queue(RoomFor(2, 100));
  FailingPlacer target(5);
  bool replayed = true;
  std::thread writer([&] { replayed = ReplayPlacements(queue, target); });
  QueuedPlacer reader(queue);
  const std::string block(100, 'x');
  int offset = 0;
  while (offset < 1000 && reader.Write(block.data(), block.size(), offset, 100)) ++offset;
  writer.join();
  EXPECT_FALSE(replayed);
  EXPECT_LT(offset, 1000);
  EXPECT_EQ(target.offsets, (std::vector<std::int64_t>{0, 1, 2, 3, 4, 5}));
}

}  // namespace
}  // namespace install
