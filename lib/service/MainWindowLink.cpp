#include "service/MainWindowLink.h"

#include <mutex>

#include "ui/WindowChannel.h"

std::atomic<int> g_currentPage{0};

namespace service {
namespace {

std::mutex g_linkMutex;
std::shared_ptr<ui::WindowChannel> g_link;

std::shared_ptr<ui::WindowChannel> CurrentLink() {
  std::lock_guard lock(g_linkMutex);
  return g_link;
}

}  // namespace

void PublishMainWindow(std::shared_ptr<ui::WindowChannel> channel) {
  std::lock_guard lock(g_linkMutex);
  g_link = std::move(channel);
}

bool HasMainWindow() {
  return CurrentLink() != nullptr;
}

bool SendToMainWindow(unsigned message, std::intptr_t payload) {
  // The copy of the handle keeps the channel alive while this thread waits in it, even when the window
  // is being destroyed meanwhile; a closed channel releases the wait at once.
  const std::shared_ptr<ui::WindowChannel> link = CurrentLink();
  return link != nullptr && link->Send(message, payload);
}

}  // namespace service
