#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "polling/PollUntil.h"
#include "service/MainWindowLink.h"
#include "ui/WindowChannel.h"

namespace support {

// Polls `done` every 5 ms until it holds or `bound` passes.
inline bool PollUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds bound = std::chrono::seconds(20)) {
  return polling::PollUntil(done, bound, std::chrono::milliseconds(5));
}

// The receiving end of the workers: a window channel published as the main window, whose messages are
// handled on the test's own thread while it pumps. Each received message is kept with a copy of its
// record, taken while the worker waits, as the real window does.
class MainWindowStandIn {
 public:
  struct Received {
    unsigned message;
    std::intptr_t payload;
  };
  using Copier = std::function<void(unsigned message, std::intptr_t payload)>;

  explicit MainWindowStandIn(Copier copier = {}) : copier_(std::move(copier)) {
    channel_ = ui::WindowChannel::Create(
        [this](unsigned message, std::intptr_t payload) {
          if (copier_) copier_(message, payload);
          received_.push_back({message, payload});
        },
        [this](std::function<void()> task) {
          // Under the lock: once the task has run the stand-in may be gone, and the poster must not be
          // still inside the notification then.
          std::lock_guard lock(mutex_);
          tasks_.push_back(std::move(task));
          wake_.notify_one();
        });
    service::PublishMainWindow(channel_);
  }

  ~MainWindowStandIn() {
    service::PublishMainWindow(nullptr);
    channel_->Close();
  }

  // Handles what the workers post until `done` holds or `bound` passes; returns `done()`.
  bool PumpUntil(const std::function<bool()>& done,
                 std::chrono::milliseconds bound = std::chrono::seconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!done()) {
      std::function<void()> task;
      {
        std::unique_lock lock(mutex_);
        if (std::chrono::steady_clock::now() >= deadline) return done();
        // Short waits, so a worker that ends without posting anything is noticed quickly.
        if (!wake_.wait_for(lock, std::chrono::milliseconds(5), [this] { return !tasks_.empty(); })) continue;
        task = std::move(tasks_.front());
        tasks_.pop_front();
      }
      task();
    }
    return true;
  }

  bool PumpUntilMessages(std::size_t count) {
    return PumpUntil([&] { return received_.size() >= count; });
  }

  std::size_t PostedTasks() {
    std::lock_guard lock(mutex_);
    return tasks_.size();
  }

  const std::vector<Received>& received() const { return received_; }
  ui::WindowChannel& channel() { return *channel_; }

 private:
  Copier copier_;
  std::shared_ptr<ui::WindowChannel> channel_;
  std::vector<Received> received_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
};

}  // namespace support
