#include "install/PlacementQueue.h"

namespace install {

bool PlacementQueue::Push(Placement placement) {
  const std::size_t footprint = Footprint(placement);
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return stopped_ || placements_.empty() || bytes_ + footprint <= mostBytes_; });
    if (stopped_) return false;
    placements_.emplace_back(std::move(placement), footprint);
    bytes_ += footprint;
  }
  changed_.notify_all();
  return true;
}

std::optional<Placement> PlacementQueue::Pop() {
  std::optional<Placement> next;
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return stopped_ || closed_ || !placements_.empty(); });
    if (stopped_ || placements_.empty()) return std::nullopt;
    next = std::move(placements_.front().first);
    bytes_ -= placements_.front().second;
    placements_.pop_front();
  }
  changed_.notify_all();
  return next;
}

void PlacementQueue::Close() {
  {
    const std::lock_guard lock(mutex_);
    closed_ = true;
  }
  changed_.notify_all();
}

void PlacementQueue::Stop() {
  {
    const std::lock_guard lock(mutex_);
    stopped_ = true;
    placements_.clear();
    bytes_ = 0;
  }
  changed_.notify_all();
}

bool PlacementQueue::stopped() {
  const std::lock_guard lock(mutex_);
  return stopped_;
}

}  // namespace install
