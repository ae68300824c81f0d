/*
 * Keeps one process-wide DownloadOptions behind a mutex: setting replaces it whole, and each read
 * returns a copy.
 */
#include "install/DownloadOptions.h"

#include <mutex>

namespace install {
namespace {
std::mutex g_optionsMutex;
DownloadOptions g_options;
}  // namespace

void SetDownloadOptions(DownloadOptions options) {
  std::lock_guard lock(g_optionsMutex);
  g_options = std::move(options);
}

DownloadOptions CurrentDownloadOptions() {
  std::lock_guard lock(g_optionsMutex);
  return g_options;
}

}  // namespace install
