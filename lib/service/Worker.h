#pragma once

#include <functional>

#include "platform/DetachedWorkers.h"
#include "service/MainWindowLink.h"

// Every way a worker of the main window can end. A worker's result is sent only while its caller still
// wants it (the window tells, by the page it shows); a worker that cannot start gives false at once, and
// its caller takes its failure path.

namespace service {

// Whether a worker's result is still wanted; an empty one wants every result.
using StillWanted = std::function<bool()>;

// Sends `Message` only while `wanted` says so: a result that belongs to a page the player has left is
// dropped. False when it was not sent.
template <unsigned Message>
bool SendWhileWanted(const StillWanted& wanted, const RecordOf<Message>& record) {
  if (wanted && !wanted()) return false;
  return SendToMainWindow<Message>(record);
}

template <unsigned Message>
bool SendWhileWanted(const StillWanted& wanted) {
  return SendWhileWanted<Message>(wanted, RecordOf<Message>{});
}

// How a worker with a failure message ends: `Done` or `Failed` as the work went, under the condition of
// SendWhileWanted.
template <unsigned Done, unsigned Failed>
void EndWorker(const StillWanted& wanted, bool succeeded) {
  if (succeeded) {
    SendWhileWanted<Done>(wanted);
  } else {
    SendWhileWanted<Failed>(wanted);
  }
}

// Starts `work` as platform::StartDetached does; an exception that reaches its edge ends it with `Failed`
// (its record empty), under the same condition as a failure that `work` reports itself.
template <unsigned Failed>
[[nodiscard]] bool StartWorker(StillWanted wanted, std::function<void()> work) {
  return platform::StartDetached(std::move(work),
                                 [wanted = std::move(wanted)] { SendWhileWanted<Failed>(wanted); });
}

// A worker whose failure is silence (a payment check that goes unanswered is asked again at the next
// poll): an exception at its edge sends nothing either.
[[nodiscard]] inline bool StartQuietWorker(std::function<void()> work) {
  return platform::StartDetached(std::move(work));
}

// A worker that ends its own way also after an exception: `ending` runs in place of the rest of `work`
// (the catalogue fetched at start still hands the window an empty catalogue once the window asks).
[[nodiscard]] inline bool StartWorkerEndingWith(std::function<void()> work, std::function<void()> ending) {
  return platform::StartDetached(std::move(work), std::move(ending));
}

}  // namespace service
