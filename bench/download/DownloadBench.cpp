// The wizard's downloader as the benchmark runs it: one download with a UI thread that handles the
// worker's messages from a GLib main loop, as the window does on the GTK host, and updates the page's
// text and bar. Usage: bench_download_wizard URL FOLDER FILE_NAME CA_FILE, or bench_download_wizard --idle
// for the same process set up without a download (the baseline of its memory). Exit code 0 when the
// download is done; the number of progress messages handled goes to standard error.
#include "PageWorkers.h"
#include "WizardPage.h"
#include "platform/DetachedWorkers.h"
#include "service/Endpoint.h"
#include "service/MainWindowLink.h"
#include "service/WorkerMessages.h"
#include "ui/WindowChannel.h"

#include <curl/curl.h>
#include <glib.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

namespace {

// The download page's state that the messages change.
struct Page {
  std::string textDownloadProgress;
  int bar = 0;
  unsigned result = 0;
  long progressMessages = 0;
};

gboolean RunPosted(gpointer data) {
  auto* task = static_cast<std::function<void()>*>(data);
  (*task)();
  delete task;
  return G_SOURCE_REMOVE;
}

void HandleMessage(Page& page, GMainLoop* loop, unsigned message, std::intptr_t payload) {
  if (message == MSG_DOWNLOAD_PROGRESS) {
    const int percent = service::ReadRecord<MSG_DOWNLOAD_PROGRESS>(payload).value;
    ++page.progressMessages;
    page.textDownloadProgress = "下载进度" + std::to_string(percent) + "%";
    if (percent != page.bar && percent >= 0 && percent <= 100) page.bar = percent;
    return;
  }
  page.result = message;
  g_main_loop_quit(loop);
}

}  // namespace

int main(int argc, char** argv) {
  const bool idle = argc == 2 && std::strcmp(argv[1], "--idle") == 0;
  if (!idle && argc != 5) return 2;
  curl_global_init(CURL_GLOBAL_ALL);
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  Page page;
  auto channel = ui::WindowChannel::Create(
      [&](unsigned message, std::intptr_t payload) { HandleMessage(page, loop, message, payload); },
      [](std::function<void()> task) {
        g_idle_add_full(G_PRIORITY_DEFAULT, RunPosted, new std::function<void()>(std::move(task)), nullptr);
      });
  service::PublishMainWindow(channel);
  g_currentPage = PAGE_DOWNLOAD;
  if (!idle) {
    service::SetCaBundle(argv[4]);
    if (StartDownload(argv[1], install::HeldFolder::Open(argv[2]), argv[3])) g_main_loop_run(loop);
  }
  service::PublishMainWindow(nullptr);
  channel->Close();
  // The worker ends right after its last message; the process waits for it before tearing down libcurl.
  while (platform::RunningWorkers() != 0) g_usleep(1000);
  g_main_loop_unref(loop);
  if (!idle) std::fprintf(stderr, "progress messages: %ld\n", page.progressMessages);
  curl_global_cleanup();
  return idle || page.result == MSG_DOWNLOAD_DONE ? 0 : 1;
}
