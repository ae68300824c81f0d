#pragma once

#include <concepts>
#include <cstdint>
#include <memory>

#include "service/WorkerMessages.h"
#include "ui/WindowChannel.h"

namespace service {

// Makes `channel` the way workers reach the main window; null withdraws it (the shell does so before the
// window object goes).
void PublishMainWindow(std::shared_ptr<ui::WindowChannel> channel);

// True while a main window is published.
bool HasMainWindow();

// The published main window's channel; null when there is none.
std::shared_ptr<ui::WindowChannel> MainWindowChannel();

// Hands `Message` with its record (the one WorkerMessages.h pairs with it) to the window behind `channel`
// and waits until the UI thread has handled it, so a record on the caller's stack may travel as the
// payload. False, with the message dropped, when the window is gone or goes meanwhile.
template <unsigned Message>
bool SendThrough(ui::WindowChannel& channel, const RecordOf<Message>& record) {
  return channel.Send(Message, reinterpret_cast<std::intptr_t>(&record));
}

template <unsigned Message>
requires std::same_as<RecordOf<Message>, NoRecord>
bool SendThrough(ui::WindowChannel& channel) {
  return SendThrough<Message>(channel, NoRecord{});
}

// The same to the published main window. The copy of the handle keeps the channel alive while this
// thread waits in it, even when the window is being destroyed meanwhile.
template <unsigned Message>
bool SendToMainWindow(const RecordOf<Message>& record) {
  const std::shared_ptr<ui::WindowChannel> channel = MainWindowChannel();
  return channel != nullptr && SendThrough<Message>(*channel, record);
}

template <unsigned Message>
requires std::same_as<RecordOf<Message>, NoRecord>
bool SendToMainWindow() {
  return SendToMainWindow<Message>(NoRecord{});
}

}  // namespace service
