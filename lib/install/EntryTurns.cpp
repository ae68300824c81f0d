/*
 * Gives each entry a claim flag taken by atomic exchange, and keeps a finished list under the
 * mutex whose unbroken prefix lets threads waiting in Reach wake on Finish or Stop.
 */
#include "install/EntryTurns.h"

#include <utility>

namespace install {

EntryTurns::EntryTurns(std::vector<bool> inOrder)
    : inOrder_(std::move(inOrder)),
      claimed_(std::make_unique<std::atomic<bool>[]>(inOrder_.size())),
      finished_(inOrder_.size()) {}

EntryTurns::Turn EntryTurns::Reach(std::size_t index) {
  if (index >= inOrder_.size()) {
    Stop();
    return Turn::kStop;
  }
  if (stopped()) return Turn::kStop;
  // The exchange lets exactly one thread claim each entry without the lock, even when several
  // reach it at once.
  const bool mine = !claimed_[index].exchange(true);
  if (!inOrder_[index]) return mine ? Turn::kPlace : Turn::kPass;
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] {
    // The claimer waits for every earlier entry to finish; any other thread waits only for this
    // entry itself.
    return stopped() || (mine ? finishedBelow_ >= index : static_cast<bool>(finished_[index]));
  });
  if (stopped()) return Turn::kStop;
  return mine ? Turn::kPlace : Turn::kPass;
}

void EntryTurns::Finish(std::size_t index) {
  {
    const std::lock_guard lock(mutex_);
    finished_[index] = true;
    while (finishedBelow_ < finished_.size() && finished_[finishedBelow_]) ++finishedBelow_;
  }
  changed_.notify_all();
}

void EntryTurns::Stop() {
  {
    // Under the lock, so that a thread about to wait cannot miss it.
    const std::lock_guard lock(mutex_);
    stopped_.store(true, std::memory_order_relaxed);
  }
  changed_.notify_all();
}

}  // namespace install
