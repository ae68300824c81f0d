// Extracts one archive with the wizard's ExtractArchive the way the install page runs it: on a worker
// thread, sending its progress to a window channel that the main thread serves, so the time includes the
// measuring pass and the progress messages. Usage: bench_extract ARCHIVE FOLDER; exit code 0 when the
// extraction succeeded, 1 when it failed, 2 for wrong arguments.
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "install/Extraction.h"
#include "service/MainWindowLink.h"
#include "ui/WindowChannel.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s ARCHIVE FOLDER\n", argv[0]);
    return 2;
  }
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<std::function<void()>> tasks;
  bool finished = false;

  const auto channel = ui::WindowChannel::Create([](unsigned, std::intptr_t) {},
                                                 [&](std::function<void()> task) {
                                                   std::lock_guard lock(mutex);
                                                   tasks.push_back(std::move(task));
                                                   wake.notify_one();
                                                 });
  service::PublishMainWindow(channel);
  g_currentPage = PAGE_INSTALL;

  bool extracted = false;
  std::thread worker([&] {
    extracted = install::ExtractArchive(argv[1], argv[2]);
    std::lock_guard lock(mutex);
    finished = true;
    wake.notify_one();
  });
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex);
      wake.wait(lock, [&] { return finished || !tasks.empty(); });
      if (tasks.empty()) break;
      task = std::move(tasks.front());
      tasks.pop_front();
    }
    task();
  }
  worker.join();
  service::PublishMainWindow(nullptr);
  channel->Close();
  return extracted ? 0 : 1;
}
