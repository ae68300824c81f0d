#include "ui/LayoutOnWorker.h"

#include <system_error>
#include <utility>

#include "platform/SignalStack.h"

namespace ui {

LayoutOnWorker::LayoutOnWorker(std::string file) : file_(std::move(file)) {
  try {
    worker_ = std::thread([this] {
      // A crash handler must still run on this thread after a stack overflow.
      platform::EnsureSignalStack();
      result_ = LoadLayout(file_);
    });
  } catch (const std::system_error&) {
    // Take builds it.
  }
}

LayoutOnWorker::~LayoutOnWorker() {
  if (worker_.joinable()) worker_.join();
}

LayoutResult LayoutOnWorker::Take() {
  if (worker_.joinable()) {
    worker_.join();
    return std::move(result_);
  }
  return LoadLayout(file_);
}

}  // namespace ui
