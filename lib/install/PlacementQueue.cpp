/*
 * One mutex guards a deque of placements with their footprints. Two condition variables carry the
 * waits: hasRoom_ for a reader blocked in Push, and hasBatch_ for a writer blocked in Pop.
 * readerWaits_ and writerWaits_ let each side notify the other only while it sleeps, and only once
 * a threshold is crossed.
 */
#include "install/PlacementQueue.h"

namespace install {

bool PlacementQueue::Push(Placement placement) {
  const std::size_t footprint = Footprint(placement);
  std::unique_lock lock(mutex_);
  if (!stopped_ && !placements_.empty() && bytes_ + footprint > mostBytes_) {
    // Full: the writer goes on however little it holds, and the reader sleeps until half of it is made.
    readerWaits_ = true;
    hasBatch_.notify_one();
    // With a bound of 8 MiB, a blocked reader wakes once bytes_ falls to 4 MiB and the new
    // footprint also fits.
    hasRoom_.wait(lock, [&] {
      return stopped_ || placements_.empty() ||
             (bytes_ <= mostBytes_ / 2 && bytes_ + footprint <= mostBytes_);
    });
    readerWaits_ = false;
  }
  if (stopped_) return false;
  placements_.emplace_back(std::move(placement), footprint);
  bytes_ += footprint;
  // batchBytes_ is the smaller of a quarter of the bound and 1 MiB, so with 8 MiB the writer wakes
  // after 1 MiB has come in.
  if (writerWaits_ && bytes_ >= batchBytes_) hasBatch_.notify_one();
  return true;
}

std::optional<Placement> PlacementQueue::Pop() {
  std::unique_lock lock(mutex_);
  if (!stopped_ && placements_.empty() && !closed_) {
    writerWaits_ = true;
    hasBatch_.wait(lock, [&] {
      // A waiting reader means the queue is full, so the writer takes what is there without
      // waiting for a batch.
      return stopped_ || closed_ || (!placements_.empty() && (bytes_ >= batchBytes_ || readerWaits_));
    });
    writerWaits_ = false;
  }
  // A closed queue still hands out its leftovers; a stopped one has already cleared them.
  if (stopped_ || placements_.empty()) return std::nullopt;
  std::optional<Placement> next = std::move(placements_.front().first);
  bytes_ -= placements_.front().second;
  placements_.pop_front();
  if (readerWaits_ && bytes_ <= mostBytes_ / 2) hasRoom_.notify_one();
  return next;
}

void PlacementQueue::Close() {
  const std::lock_guard lock(mutex_);
  closed_ = true;
  hasBatch_.notify_one();
}

void PlacementQueue::Stop() {
  const std::lock_guard lock(mutex_);
  stopped_ = true;
  placements_.clear();
  bytes_ = 0;
  // Spare buffers go as well, and GiveBack keeps none once stopped, so their memory is freed.
  spare_.clear();
  hasRoom_.notify_one();
  hasBatch_.notify_one();
}

bool PlacementQueue::stopped() {
  const std::lock_guard lock(mutex_);
  return stopped_;
}

std::vector<char> PlacementQueue::SpareBuffer() {
  const std::lock_guard lock(mutex_);
  if (spare_.empty()) return {};
  std::vector<char> buffer = std::move(spare_.back());
  spare_.pop_back();
  buffer.clear();
  return buffer;
}

void PlacementQueue::GiveBack(std::vector<char> buffer) {
  const std::lock_guard lock(mutex_);
  if (!stopped_) spare_.push_back(std::move(buffer));
}

}  // namespace install
