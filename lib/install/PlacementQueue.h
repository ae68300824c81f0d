#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "install/Placement.h"

namespace install {

// The placements on their way from the thread that reads an archive to the one that writes its entries,
// holding at most a given amount of memory (Footprint): the reader waits while the queue is full, the
// writer while it is empty. Either side ends the other's wait: the reader by closing the queue once it is
// done, whether it read everything or failed (the writer still makes what it was handed, as one thread
// would have before failing), the writer by stopping it on a failure of its own.
//
// | state   | Push                             | Pop                                                  |
// |---------|----------------------------------|------------------------------------------------------|
// | open    | waits while full, then true      | waits while empty, then the oldest placement         |
// | closed  | (not called)                     | the placements left, then nothing                    |
// | stopped | false at once, also when waiting | nothing at once, also when waiting; the rest dropped |
//
// Each side sleeps and wakes in batches rather than at every placement: a writer that has emptied the
// queue sleeps until a batch has come in (or the reader waits, or closes the queue), a reader that has
// filled it until it is half empty. The data blocks' buffers go round between the two, so that the
// allocator neither gives their memory back nor takes it again at every block.
class PlacementQueue {
 public:
  explicit PlacementQueue(std::size_t mostBytes)
      : mostBytes_(mostBytes), batchBytes_(std::min(mostBytes / 4, kMostBatch)) {}

  // False once the queue is stopped. A placement larger than the whole bound waits for an empty queue.
  bool Push(Placement placement);
  // The next placement; nothing once the queue is closed and empty, or stopped.
  std::optional<Placement> Pop();
  // The reader pushes no more.
  void Close();
  // The writer failed: neither side waits any more, and what is queued is dropped.
  void Stop();
  bool stopped();

  // A buffer for the next block, empty, of a block written earlier when there is one.
  std::vector<char> SpareBuffer();
  // A block's buffer once written.
  void GiveBack(std::vector<char> buffer);

 private:
  static constexpr std::size_t kMostBatch = std::size_t{1} << 20;

  std::size_t mostBytes_;
  std::size_t batchBytes_;
  std::mutex mutex_;
  std::condition_variable hasRoom_;
  std::condition_variable hasBatch_;
  std::deque<std::pair<Placement, std::size_t>> placements_;  // each with its footprint
  std::size_t bytes_ = 0;
  bool closed_ = false;
  bool stopped_ = false;
  bool readerWaits_ = false;
  bool writerWaits_ = false;
  // Buffers of blocks written; never more than the blocks that were in flight at once.
  std::vector<std::vector<char>> spare_;
};

}  // namespace install
