/*
 * Carries synchronous messages from any thread to the thread that created the channel. A sender on
 * another thread queues a shared Pending record, posts a task through the Poster and sleeps on
 * done_ until that record leaves kWaiting. DispatchPending, run by the task on the UI thread,
 * drains the queue in order and marks each record kHandled, while Close marks every queued record
 * kDropped. mutex_ guards the queue, closed_ and every record's state.
 */
#include "ui/WindowChannel.h"

namespace ui {

// make_shared is needed because Send takes weak_from_this, which requires ownership by a
// shared_ptr.
std::shared_ptr<WindowChannel> WindowChannel::Create(Handler handler, Poster poster) {
  return std::make_shared<WindowChannel>(std::move(handler), std::move(poster));
}

WindowChannel::WindowChannel(Handler handler, Poster poster)
    : handler_(std::move(handler)), poster_(std::move(poster)), uiThread_(std::this_thread::get_id()) {}

bool WindowChannel::Send(unsigned message, std::intptr_t payload) {
  // On the UI thread the handler runs inline, since waiting for a posted task would block the very
  // loop that must run it.
  if (std::this_thread::get_id() == uiThread_) {
    if (IsClosed()) return false;
    handler_(message, payload);
    return true;
  }
  // The record is shared so that it stays valid for the waiting sender after DispatchPending pops
  // it or Close clears the queue.
  auto pending = std::make_shared<Pending>(Pending{message, payload});
  {
    std::lock_guard lock(mutex_);
    if (closed_) return false;
    queue_.push_back(pending);
  }
  // The posted task holds the channel only weakly: a window destroyed meanwhile simply drops it.
  poster_([weak = weak_from_this()] {
    if (auto self = weak.lock()) self->DispatchPending();
  });
  std::unique_lock lock(mutex_);
  // Every waiter wakes on each notify_all and checks only its own record, so two senders blocked
  // at once each return for their own message.
  done_.wait(lock, [&] { return pending->state != State::kWaiting; });
  return pending->state == State::kHandled;
}

void WindowChannel::DispatchPending() {
  while (true) {
    std::shared_ptr<Pending> next;
    {
      std::lock_guard lock(mutex_);
      if (closed_ || queue_.empty()) return;
      next = queue_.front();
      queue_.pop_front();
    }
    // The handler runs without the lock, so it may send again or run a nested loop that calls
    // DispatchPending for later messages.
    handler_(next->message, next->payload);
    {
      std::lock_guard lock(mutex_);
      next->state = State::kHandled;
    }
    done_.notify_all();
  }
}

void WindowChannel::Close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    // Only queued records are dropped; one already popped and being handled still ends as
    // kHandled.
    for (const auto& pending : queue_) pending->state = State::kDropped;
    queue_.clear();
  }
  done_.notify_all();
}

bool WindowChannel::IsClosed() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

}  // namespace ui
