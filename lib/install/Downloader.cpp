#include "install/Downloader.h"

#include "install/DownloadCallbacks.h"
#include "install/DownloadFolder.h"
#include "install/DownloadOptions.h"
#include "install/PlainFileName.h"
#include "service/CurlVerification.h"
#include "service/MainWindowLink.h"
#include "service/Worker.h"
#include "service/WorkerMessages.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

namespace install {
namespace {

// Redirects are followed, as many as the service client allows.
constexpr long kMaxRedirects = 10;

struct HandleFree {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using HandlePtr = std::unique_ptr<CURL, HandleFree>;

template <typename Value>
bool Set(CURL* handle, CURLoption option, Value value) {
  return curl_easy_setopt(handle, option, value) == CURLE_OK;
}

bool SetTransferOptions(CURL* handle, const std::string& url, const DownloadOptions& options) {
  bool ok = Set(handle, CURLOPT_URL, url.c_str()) && service::SetVerification(handle, options.caBundleFile) &&
            Set(handle, CURLOPT_FOLLOWLOCATION, 1L) && Set(handle, CURLOPT_NOPROGRESS, 0L) &&
            Set(handle, CURLOPT_XFERINFOFUNCTION, DownloadProgressCallback) &&
            Set(handle, CURLOPT_ACCEPT_ENCODING, "") &&
            Set(handle, CURLOPT_WRITEFUNCTION, WriteToFileCallback);
  // The file is started or unpacked next, and the verified server is the only check it gets: HTTPS only,
  // also for every redirect. An error status is no game file. A silent server must not hold the page,
  // neither before its handshake nor after.
  return ok && Set(handle, CURLOPT_PROTOCOLS_STR, "https") &&
         Set(handle, CURLOPT_REDIR_PROTOCOLS_STR, "https") && Set(handle, CURLOPT_MAXREDIRS, kMaxRedirects) &&
         Set(handle, CURLOPT_FAILONERROR, 1L) &&
         Set(handle, CURLOPT_CONNECTTIMEOUT, static_cast<long>(options.connectTimeLimit.count())) &&
         Set(handle, CURLOPT_LOW_SPEED_LIMIT, 1L) &&
         Set(handle, CURLOPT_LOW_SPEED_TIME, static_cast<long>(options.stallTimeLimit.count())) &&
         Set(handle, CURLOPT_NOSIGNAL, 1L);
}

class TargetFile {
 public:
  // Created or truncated. A symbolic link planted under the name is not followed, and anything but a
  // regular file (a FIFO would block the open, a device would take the bytes) is refused.
  explicit TargetFile(const std::filesystem::path& path)
      : fd_(open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644)) {
    struct stat status {};
    if (fd_ >= 0 && (fstat(fd_, &status) != 0 || !S_ISREG(status.st_mode))) Close();
  }
  ~TargetFile() { Close(); }
  TargetFile(const TargetFile&) = delete;
  TargetFile& operator=(const TargetFile&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  int fd() const { return fd_; }

  // False when the file system reports a failure only at the close.
  bool Close() {
    if (fd_ < 0) return false;
    const bool closed = close(fd_) == 0;
    fd_ = -1;
    return closed;
  }

 private:
  int fd_;
};

bool Download(const DownloadRequest& request) {
  // Checked before anything is made on disk, so a hostile name leaves no trace.
  if (!IsPlainFileName(request.fileName)) return false;
  if (!CreateDirectoryTree(request.folder)) return false;
  HandlePtr handle(curl_easy_init());
  if (!handle) return false;
  if (!SetTransferOptions(handle.get(), request.url, CurrentDownloadOptions())) return false;
  TargetFile file(std::filesystem::path(request.folder) / request.fileName);
  if (!file.IsOpen()) return false;
  DownloadTarget target{file.fd()};
  if (!Set(handle.get(), CURLOPT_WRITEDATA, &target)) return false;
  const CURLcode result = curl_easy_perform(handle.get());
  long status = 0;
  curl_easy_getinfo(handle.get(), CURLINFO_RESPONSE_CODE, &status);
  const bool closed = file.Close();
  // Only a success status brings the file; whatever else ends a transfer is no game.
  return result == CURLE_OK && status >= 200 && status < 300 && closed;
}

}  // namespace

void StartDownload(const std::string& url, const std::string& folder, const std::string& fileName) {
  service::StartDetached([request = DownloadRequest{url, folder, fileName}] { RunDownload(request); });
}

void RunDownload(const DownloadRequest& request) {
  const bool done = Download(request);
  // A page left meanwhile wants no answer: the user has moved on.
  if (!service::IsPageShown(PAGE_DOWNLOAD)) return;
  if (done) {
    service::SendToMainWindow<MSG_DOWNLOAD_DONE>();
  } else {
    service::SendToMainWindow<MSG_DOWNLOAD_FAILED>();
  }
}

}  // namespace install
