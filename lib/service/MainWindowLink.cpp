/*
 * Holds the published main-window channel behind a mutex. Readers get a copy of the shared handle,
 * so withdrawing it never frees a channel that a worker still uses.
 */
#include "service/MainWindowLink.h"

#include <mutex>

#include "ui/WindowChannel.h"

namespace service {
namespace {

std::mutex g_linkMutex;
std::shared_ptr<ui::WindowChannel> g_link;

}  // namespace

std::shared_ptr<ui::WindowChannel> MainWindowChannel() {
  std::lock_guard lock(g_linkMutex);
  return g_link;
}

void PublishMainWindow(std::shared_ptr<ui::WindowChannel> channel) {
  std::lock_guard lock(g_linkMutex);
  g_link = std::move(channel);
}

bool HasMainWindow() {
  return MainWindowChannel() != nullptr;
}

}  // namespace service
