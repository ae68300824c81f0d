#include "install/DownloadCallbacks.h"

#include "service/MainWindowLink.h"
#include "service/WorkerMessages.h"

#include <unistd.h>

#include <cerrno>

namespace install {

int DownloadProgressCallback(void*, curl_off_t downloadTotal, curl_off_t downloaded, curl_off_t, curl_off_t) {
  // Leaving the page is how the user cancels: libcurl calls this at least once a second, even while idle.
  if (!service::IsPageShown(PAGE_DOWNLOAD)) return 1;
  // No announced length, nothing yet, or more than announced: no percentage to show.
  if (downloadTotal <= 0 || downloaded <= 0 || downloaded > downloadTotal) return 0;
  // In 128 bits, so that no announced length can overflow the product.
  const int percent = static_cast<int>(static_cast<unsigned __int128>(downloaded) * 100 /
                                       static_cast<unsigned __int128>(downloadTotal));
  service::SendToMainWindow<MSG_DOWNLOAD_PROGRESS>(service::Percent{percent});
  return 0;
}

std::size_t WriteToFileCallback(char* data, std::size_t size, std::size_t count, void* target) {
  const int fd = static_cast<DownloadTarget*>(target)->fd;
  const std::size_t length = size * count;
  std::size_t written = 0;
  while (written < length) {
    const ssize_t step = write(fd, data + written, length - written);
    if (step < 0 && errno == EINTR) continue;
    if (step <= 0) break;
    written += static_cast<std::size_t>(step);
  }
  return written;
}

}  // namespace install
