#include "service/CatalogueAtStart.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <utility>

#include "service/CatalogueRequest.h"
#include "service/Worker.h"

namespace service {
namespace {

// Shared by the prefetching worker and the window; whichever ends last frees it.
struct HeldCatalogue {
  std::mutex mutex;
  std::condition_variable released;
  bool windowAsked = false;
};

std::mutex g_prefetchMutex;
std::shared_ptr<HeldCatalogue> g_prefetch;

void WaitForTheWindow(HeldCatalogue& held) {
  std::unique_lock lock(held.mutex);
  held.released.wait(lock, [&] { return held.windowAsked; });
}

}  // namespace

void PrefetchCatalogue() {
  auto held = std::make_shared<HeldCatalogue>();
  {
    std::lock_guard lock(g_prefetchMutex);
    g_prefetch = held;
  }
  // A request that ends by an exception shows the empty catalogue, as a failed one does; either way the
  // window hears of it only once it has asked.
  const bool started = StartWorkerEndingWith(
      [held] {
        const CatalogueResult result = FetchCatalogue();
        WaitForTheWindow(*held);
        SendCatalogue(result);
      },
      [held] {
        WaitForTheWindow(*held);
        SendCatalogue(CatalogueResult{});
      });
  if (!started) {
    std::lock_guard lock(g_prefetchMutex);
    g_prefetch = nullptr;
  }
}

bool StartWindowCatalogue() {
  std::shared_ptr<HeldCatalogue> held;
  {
    std::lock_guard lock(g_prefetchMutex);
    held = std::exchange(g_prefetch, nullptr);
  }
  if (!held) return StartCatalogueRequest();
  {
    std::lock_guard lock(held->mutex);
    held->windowAsked = true;
  }
  held->released.notify_all();
  return true;
}

}  // namespace service
