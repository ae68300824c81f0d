/*
 * Records EntryPlacer calls into a PlacementQueue on the reading thread and replays them in order
 * on the writing thread against the real placer, with block buffers passed back through the queue
 * for reuse.
 */
#include "install/QueuedPlacer.h"

#include <optional>
#include <utility>
#include <variant>

namespace install {
namespace {

struct Replay {
  EntryPlacer& target;

  bool operator()(const placement::TakeEntry&) const { return target.TakeEntry(); }
  bool operator()(const placement::Folder& folder) const {
    return target.MakeFolder(folder.path, folder.mode, folder.times);
  }
  bool operator()(const placement::File& file) const {
    return target.CreateFile(file.path, file.mode, file.times);
  }
  bool operator()(const placement::Block& block) const {
    return target.Write(block.bytes.data(), block.bytes.size(), block.offset, block.cost);
  }
  bool operator()(const placement::Finish&) const { return target.FinishFile(); }
  bool operator()(const placement::Symlink& link) const {
    return target.MakeSymlink(link.path, link.target, link.times);
  }
  bool operator()(const placement::HardLink& link) const {
    return target.MakeHardLink(link.path, link.target);
  }
};

}  // namespace

bool QueuedPlacer::Write(const void* block, std::size_t length, std::int64_t offset, std::int64_t cost) {
  const char* bytes = static_cast<const char*>(block);
  // A spare buffer keeps its capacity, so assign usually fills it without allocating.
  std::vector<char> copy = queue_.SpareBuffer();
  copy.assign(bytes, bytes + length);
  return queue_.Push(placement::Block{std::move(copy), offset, cost});
}

bool ReplayPlacements(PlacementQueue& queue, EntryPlacer& target) {
  while (std::optional<Placement> next = queue.Pop()) {
    if (!std::visit(Replay{target}, *next)) {
      if (std::holds_alternative<placement::Block>(*next)) target.FinishFile();
      queue.Stop();
      return false;
    }
    // Only blocks that were written give their buffers back; a failed block's buffer is freed with
    // its placement.
    if (placement::Block* block = std::get_if<placement::Block>(&*next))
      queue.GiveBack(std::move(block->bytes));
  }
  // Pop returns nothing both when the queue is closed and empty and when it is stopped, and
  // stopped() tells these two apart.
  return !queue.stopped();
}

}  // namespace install
