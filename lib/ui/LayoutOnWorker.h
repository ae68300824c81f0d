#pragma once

#include <string>
#include <thread>

#include "ui/LayoutBuilder.h"
#include "ui/controls/ControlUI.h"

namespace ui {

// Builds a layout of the skin (LoadLayout) on a worker thread while its owner goes on with something else;
// Take gives the result, waiting for the worker. Without a thread the layout is built in Take.
class LayoutOnWorker {
 public:
  explicit LayoutOnWorker(std::string file);
  ~LayoutOnWorker();  // waits for the worker
  LayoutOnWorker(const LayoutOnWorker&) = delete;
  LayoutOnWorker& operator=(const LayoutOnWorker&) = delete;

  // Once: the layout, or the error LoadLayout gives.
  LayoutResult Take();

 private:
  const std::string file_;
  LayoutResult result_;  // written by the worker; read by the owner only after the join
  std::thread worker_;
};

}  // namespace ui
