#include "install/DownloadCallbacks.h"

#include "install/Percent.h"
#include "install/ProgressSink.h"

#include <unistd.h>

#include <cerrno>
#include <optional>

namespace install {

int DownloadProgressCallback(void* sink, curl_off_t downloadTotal, curl_off_t downloaded, curl_off_t,
                             curl_off_t) {
  // No announced length, nothing yet, or past the total: nothing to show, but the sink is asked all the
  // same, since libcurl calls this at least once a second even while idle and that is when a stop is seen.
  const int percent = ProgressPercent(downloaded, downloadTotal).value_or(0);
  return (*static_cast<const ProgressSink*>(sink))(percent) ? 0 : 1;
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
