#pragma once

#include <functional>
#include <optional>

#include "service/MainWindowLink.h"

namespace service {

// Runs `work` on a detached thread that nobody waits for. A thread that cannot be started runs nothing.
// An exception that escapes `work` ends only that piece of work, never the program: `onException` then
// runs in its place (an exception from it is dropped too).
void StartDetached(std::function<void()> work, std::function<void()> onException = {});

// Workers started and not yet ended. Nothing waits for them; the number lets a caller that must not
// leave work behind (a test, say) wait until they are done.
int RunningWorkers();

// For tests: every worker that starts from now on calls `fault` first (null: none). A fault that throws
// stands for anything a worker may throw on its way, such as std::bad_alloc.
void SetWorkerFaultForTesting(void (*fault)());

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

// Starts `work` as StartDetached does; an exception that reaches its edge ends it with `Failed` (its
// record empty), under the same page condition as a failure that `work` reports itself.
template <unsigned Failed>
void StartWorker(std::optional<WizardPage> page, std::function<void()> work) {
  StartDetached(std::move(work), [page] { SendWhilePageShown<Failed>(page); });
}

}  // namespace service
