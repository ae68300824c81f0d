#include "ui/ImageDecodeAhead.h"

#include <algorithm>
#include <system_error>

#include "platform/SignalStack.h"

namespace ui {

ImageDecodeAhead::ImageDecodeAhead(Decoder decoder, unsigned maxWorkers)
    : decoder_(std::move(decoder)), maxWorkers_(maxWorkers) {}

ImageDecodeAhead::~ImageDecodeAhead() {
  Reset();
}

void ImageDecodeAhead::Start(const std::vector<std::string>& names, int scale) {
  std::unique_lock lock(mutex_);
  // Workers that found the queue empty have ended or are about to: join them before starting others.
  if (running_ == 0 && !workers_.empty()) {
    lock.unlock();
    JoinWorkers();
    lock.lock();
  }
  for (const std::string& name : names) {
    Key key(name, scale);
    if (jobs_.contains(key)) continue;
    jobs_.emplace(key, Job{});
    queue_.push_back(std::move(key));
  }
  const std::size_t wanted = std::min<std::size_t>(queue_.size(), maxWorkers_);
  while (running_ < wanted) {
    try {
      workers_.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
      break;  // the images left queued are decoded by Take
    }
    ++running_;
  }
}

std::optional<Image> ImageDecodeAhead::Take(const std::string& name, int scale) {
  std::unique_lock lock(mutex_);
  const auto job = jobs_.find(Key(name, scale));
  if (job == jobs_.end()) return std::nullopt;
  if (job->second.state == State::kQueued) {
    // No worker has reached it: decoding it here is sooner than waiting for one to.
    job->second.state = State::kDecoding;
    lock.unlock();
    Image image = decoder_(name, scale);
    lock.lock();
    jobs_.erase(job);
    return image;
  }
  decoded_.wait(lock, [&] { return job->second.state == State::kDone; });
  Image image = std::move(job->second.image);
  jobs_.erase(job);
  return image;
}

void ImageDecodeAhead::Reset() {
  {
    std::lock_guard lock(mutex_);
    queue_.clear();
  }
  JoinWorkers();
  std::lock_guard lock(mutex_);
  jobs_.clear();
}

void ImageDecodeAhead::JoinWorkers() {
  for (std::thread& worker : workers_) worker.join();
  workers_.clear();
}

void ImageDecodeAhead::Work() {
  // A crash handler must still run on this thread after a stack overflow.
  platform::EnsureSignalStack();
  std::unique_lock lock(mutex_);
  while (!queue_.empty()) {
    const Key key = std::move(queue_.front());
    queue_.pop_front();
    const auto job = jobs_.find(key);
    if (job == jobs_.end() || job->second.state != State::kQueued) continue;
    job->second.state = State::kDecoding;
    lock.unlock();
    Image image = decoder_(key.first, key.second);
    lock.lock();
    job->second.image = std::move(image);
    job->second.state = State::kDone;
    decoded_.notify_all();
  }
  --running_;
}

}  // namespace ui
