#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "install/ProgressSink.h"

namespace install {

// The bytes that all threads of one extraction have written against the archive's declared total, told
// to the sink after each data block: by one thread at a time, and never a lower percentage than the last
// one told.
class ExtractionProgress {
 public:
  ExtractionProgress(std::int64_t total, const ProgressSink& sink) : total_(total), sink_(sink) {}

  // After a block of `length` bytes: false when the sink ends the extraction.
  bool Add(std::size_t length);

 private:
  std::int64_t total_;
  const ProgressSink& sink_;
  std::atomic<std::int64_t> done_{0};
  std::mutex mutex_;
  int told_ = 0;  // under mutex_
};

}  // namespace install
