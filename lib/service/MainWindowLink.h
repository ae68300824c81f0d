#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace ui {
class WindowChannel;
}

// The page the main window shows, 1 to 5. Written on the UI thread only; workers read it to decide
// whether their result is still wanted.
extern std::atomic<int> g_currentPage;

namespace service {

// Makes `channel` the way workers reach the main window; null withdraws it (the shell does so before the
// window object goes).
void PublishMainWindow(std::shared_ptr<ui::WindowChannel> channel);

// True while a main window is published.
bool HasMainWindow();

// Hands the message to the main window and waits until the UI thread has handled it, so a record on the
// caller's stack may travel as the payload. False, with the message dropped, when no window is published
// or it goes meanwhile.
bool SendToMainWindow(unsigned message, std::intptr_t payload = 0);

template <class Record>
bool SendToMainWindow(unsigned message, const Record& record) {
  return SendToMainWindow(message, reinterpret_cast<std::intptr_t>(&record));
}

}  // namespace service
