#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace install {

// Which thread places which entry when several threads extract one archive, each walking all its headers
// in order with a reader of its own: the first thread to reach an entry places it, the others pass over
// its data. An entry that keeps the archive's order (EntryOrder) waits until every entry before it is
// finished, and every thread that reaches it waits until it is finished before going on, so nothing after
// it starts earlier. A failure in any thread stops them all at their next entry or data block.
//
// | entry    | reached first                                     | reached later                      |
// |----------|---------------------------------------------------|------------------------------------|
// | free     | kPlace                                            | kPass                              |
// | in order | waits for all before it to finish, then kPlace    | waits for it to finish, then kPass |
// | any      | kStop once a thread has failed                    | kStop once a thread has failed     |
class EntryTurns {
 public:
  // One flag per entry of the archive, true for those that keep their order.
  explicit EntryTurns(std::vector<bool> inOrder);

  enum class Turn { kPlace, kPass, kStop };
  // The thread's reader has reached entry `index` (counted from 0). An entry past those the survey saw
  // means the archive changed meanwhile: kStop, as for a failure.
  Turn Reach(std::size_t index);
  // The entry this thread placed is finished (written whole, or its failure already reported by Stop).
  void Finish(std::size_t index);
  // A thread failed: every thread stops.
  void Stop();
  bool stopped() const { return stopped_.load(std::memory_order_relaxed); }

 private:
  std::vector<bool> inOrder_;
  std::unique_ptr<std::atomic<bool>[]> claimed_;
  std::atomic<bool> stopped_{false};
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<bool> finished_;     // under mutex_
  std::size_t finishedBelow_ = 0;  // under mutex_: every entry before this one is finished
};

}  // namespace install
