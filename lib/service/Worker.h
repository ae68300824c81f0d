#pragma once

#include <functional>
#include <optional>

#include "platform/DetachedWorkers.h"
#include "service/MainWindowLink.h"

namespace service {

// Sends `Message` only while `page` is shown (no page: whatever page is shown): a result that belongs to
// a page the player has left is dropped. False when it was not sent.
template <unsigned Message>
bool SendWhilePageShown(std::optional<WizardPage> page, const RecordOf<Message>& record) {
  if (page && !IsPageShown(*page)) return false;
  return SendToMainWindow<Message>(record);
}

template <unsigned Message>
bool SendWhilePageShown(std::optional<WizardPage> page) {
  return SendWhilePageShown<Message>(page, RecordOf<Message>{});
}

// How a worker with a failure message ends: `Done` or `Failed` as the work went, under the page condition
// of SendWhilePageShown.
template <unsigned Done, unsigned Failed>
void EndWorker(std::optional<WizardPage> page, bool succeeded) {
  if (succeeded) {
    SendWhilePageShown<Done>(page);
  } else {
    SendWhilePageShown<Failed>(page);
  }
}

// Starts `work` as platform::StartDetached does; an exception that reaches its edge ends it with `Failed`
// (its record empty), under the same page condition as a failure that `work` reports itself.
template <unsigned Failed>
void StartWorker(std::optional<WizardPage> page, std::function<void()> work) {
  platform::StartDetached(std::move(work), [page] { SendWhilePageShown<Failed>(page); });
}

}  // namespace service
