#include "install/DownloadCallbacks.h"

#include "install/Percent.h"
#include "service/MainWindowLink.h"
#include "service/WorkerMessages.h"

#include <unistd.h>

#include <cerrno>
#include <optional>

namespace install {

int DownloadProgressCallback(void*, curl_off_t downloadTotal, curl_off_t downloaded, curl_off_t, curl_off_t) {
  // Leaving the page is how the user cancels: libcurl calls this at least once a second, even while idle.
  if (!service::IsPageShown(PAGE_DOWNLOAD)) return 1;
  // Sent at every call, even when the percentage has not moved, unlike the extraction's progress: libcurl
  // calls back about once per 800 KiB, and the download benchmark measured no cost of
  // it in processor or wall time (bench/README.md). The extraction reports after every data block of a few
  // kilobytes, where a message each cost a round trip to the UI thread (22,600 futex calls for a 150 MB zip),
  // so it sends only a changed percentage. No announced length, nothing yet, or past the total: nothing to
  // show.
  if (const std::optional<int> percent = ProgressPercent(downloaded, downloadTotal)) {
    service::SendToMainWindow<MSG_DOWNLOAD_PROGRESS>(service::Percent{*percent});
  }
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
