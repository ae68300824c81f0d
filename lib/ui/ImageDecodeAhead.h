#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ui/ImageStore.h"

namespace ui {

// Decodes images on worker threads before anyone asks for them, so that a window's first paint finds them
// ready. Each queued image is decoded once: by a worker, or by the caller of Take when no worker has begun
// it yet. A worker that cannot be started leaves its images to Take. Start, Take and Reset belong to one
// thread (the UI thread); the decoder runs on the workers as well and must be safe there.
class ImageDecodeAhead {
 public:
  // Decodes one image; a null surface when it cannot (no such entry, not a PNG).
  using Decoder = std::function<Image(const std::string& name, int scale)>;

  ImageDecodeAhead(Decoder decoder, unsigned maxWorkers);
  ~ImageDecodeAhead();
  ImageDecodeAhead(const ImageDecodeAhead&) = delete;
  ImageDecodeAhead& operator=(const ImageDecodeAhead&) = delete;

  // Queues each name at scale that is not queued yet, in order, and starts workers for them.
  void Start(const std::vector<std::string>& names, int scale);
  // The queued image of name at scale, which is then no longer queued: waited for when a worker is on it,
  // else decoded here. Nothing when it was never queued (or already taken).
  std::optional<Image> Take(const std::string& name, int scale);
  // Waits for the workers and forgets every queued image, decoded or not.
  void Reset();

 private:
  using Key = std::pair<std::string, int>;
  enum class State { kQueued, kDecoding, kDone };
  struct Job {
    State state = State::kQueued;
    Image image;
  };

  void Work();
  void JoinWorkers();

  const Decoder decoder_;
  const unsigned maxWorkers_;
  std::mutex mutex_;
  std::condition_variable decoded_;
  // A map's nodes stay put while others are added or removed, so a worker fills in its job after letting
  // the lock go for the decoding; Take never removes a job that a worker is decoding.
  std::map<Key, Job> jobs_;
  std::deque<Key> queue_;
  unsigned running_ = 0;
  std::vector<std::thread> workers_;
};

}  // namespace ui
