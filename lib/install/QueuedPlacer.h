#pragma once

#include "install/EntryPlacer.h"
#include "install/PlacementQueue.h"

namespace install {

// Hands each call on to a queue, for ReplayPlacements to make on another thread. A call is false only
// once the queue is stopped: the writer's failures come back that way, at the next call after them.
class QueuedPlacer final : public EntryPlacer {
 public:
  explicit QueuedPlacer(PlacementQueue& queue) : queue_(queue) {}

  bool TakeEntry() override { return queue_.Push(placement::TakeEntry{}); }
  bool MakeFolder(const EntryPath& path, mode_t mode, const EntryTimes& times) override {
    return queue_.Push(placement::Folder{path, mode, times});
  }
  bool CreateFile(const EntryPath& path, mode_t mode, const EntryTimes& times) override {
    return queue_.Push(placement::File{path, mode, times});
  }
  bool Write(const void* block, std::size_t length, std::int64_t offset, std::int64_t cost) override;
  bool FinishFile() override { return queue_.Push(placement::Finish{}); }
  bool MakeSymlink(const EntryPath& path, const std::string& target, const EntryTimes& times) override {
    return queue_.Push(placement::Symlink{path, target, times});
  }
  bool MakeHardLink(const EntryPath& path, const EntryPath& target) override {
    return queue_.Push(placement::HardLink{path, target});
  }

 private:
  PlacementQueue& queue_;
};

// The writing thread's side: makes each placement through `target` in the queue's order until the queue
// is closed and empty (true) or stopped; stops it on the first failure, after finishing a file whose block
// failed, as one thread does.
bool ReplayPlacements(PlacementQueue& queue, EntryPlacer& target);

}  // namespace install
