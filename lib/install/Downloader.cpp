#include "install/Downloader.h"

#include "install/DownloadCallbacks.h"
#include "install/DownloadOptions.h"
#include "install/PlainFileName.h"
#include "install/UniqueFd.h"
#include "service/Endpoint.h"
#include "service/VerifiedTransfer.h"

#include <curl/curl.h>

namespace install {
namespace {

service::CurlHandle OpenDownload(const std::string& url, const DownloadOptions& options,
                                 const service::Authorities& authorities) {
  // The file is started or unpacked next, and the verified server is the only check it gets. An error
  // status is no game file. A silent server must not hold the page, neither before its handshake nor after.
  service::CurlHandle handle =
      service::OpenVerifiedTransfer(url, service::DownloadTrust(authorities), options.connectTimeLimit);
  if (!handle) return nullptr;
  CURL* h = handle.get();
  const bool ok =
      service::SetOption(h, CURLOPT_NOPROGRESS, 0L) &&
      service::SetOption(h, CURLOPT_XFERINFOFUNCTION, DownloadProgressCallback) &&
      service::SetOption(h, CURLOPT_WRITEFUNCTION, WriteToFileCallback) &&
      service::SetOption(h, CURLOPT_FAILONERROR, 1L) && service::SetOption(h, CURLOPT_LOW_SPEED_LIMIT, 1L) &&
      service::SetOption(h, CURLOPT_LOW_SPEED_TIME, static_cast<long>(options.stallTimeLimit.count()));
  if (!ok) return nullptr;
  return handle;
}

}  // namespace

bool Download(const DownloadRequest& request, const ProgressSink& sink) {
  // Checked before anything is made on disk, so a hostile name leaves no trace.
  if (!IsPlainFileName(request.fileName) || !request.folder) return false;
  const service::CurlHandle handle =
      OpenDownload(request.url, CurrentDownloadOptions(), service::CurrentEndpoint().authorities);
  if (!handle) return false;
  UniqueFd file = request.folder->CreateFile(request.fileName);
  if (!file) return false;
  DownloadTarget target{file.get()};
  if (!service::SetOption(handle.get(), CURLOPT_WRITEDATA, &target) ||
      !service::SetOption(handle.get(), CURLOPT_XFERINFODATA, &sink))
    return false;
  const CURLcode result = curl_easy_perform(handle.get());
  long status = 0;
  curl_easy_getinfo(handle.get(), CURLINFO_RESPONSE_CODE, &status);
  const bool closed = file.Close();
  // Only a success status brings the file; whatever else ends a transfer is no game.
  return result == CURLE_OK && status >= 200 && status < 300 && closed;
}

}  // namespace install
