#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace ui {

// Synchronous messages from any thread to one window, handled on that window's UI thread in arrival order.
// A sender blocks until its message has been handled, so a payload on the sender's stack stays valid for
// the handler. Once the window is gone the channel is closed: waiting senders are released and later ones
// return at once. Reached through a shared_ptr that outlives the window.
class WindowChannel : public std::enable_shared_from_this<WindowChannel> {
 public:
  using Handler = std::function<void(unsigned message, std::intptr_t payload)>;
  // Thread-safe: runs a task on the UI thread from its loop.
  using Poster = std::function<void(std::function<void()>)>;

  // Made on the UI thread, which is then the thread that handles.
  static std::shared_ptr<WindowChannel> Create(Handler handler, Poster poster);

  // Any thread: hands (message, payload) to the UI thread and blocks until handled; on the UI thread
  // itself it handles at once. False, with the message dropped, when the window is gone or goes while
  // the message waits.
  bool Send(unsigned message, std::intptr_t payload);

  // UI thread: handles the messages waiting now, one at a time. A handler may run a nested loop that
  // handles later messages before it returns.
  void DispatchPending();
  // UI thread: the window is gone. Drops waiting messages and releases their senders.
  void Close();
  bool IsClosed() const;

  WindowChannel(Handler handler, Poster poster);

 private:
  enum class State { kWaiting, kHandled, kDropped };
  struct Pending {
    unsigned message;
    std::intptr_t payload;
    State state = State::kWaiting;
  };

  Handler handler_;
  Poster poster_;
  const std::thread::id uiThread_;
  mutable std::mutex mutex_;
  std::condition_variable done_;
  std::deque<std::shared_ptr<Pending>> queue_;
  bool closed_ = false;
};

}  // namespace ui
