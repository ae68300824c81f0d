// Runs one download, as the download page starts it, in a process of its own with a file-size limit, as if
// the disk filled up at that size. Usage: install_download_child URL FOLDER FILE_NAME CA_FILE SIZE_LIMIT. The
// exit code is the low byte of the one result message the window got, 1 when there was none or more than one,
// 2 on bad arguments.
#include "PageWorkers.h"
#include "WizardPage.h"
#include "platform/DetachedWorkers.h"
#include "service/Endpoint.h"
#include "service/MainWindowLink.h"
#include "support/MainWindowStandIn.h"

#include <sys/resource.h>

#include <charconv>
#include <csignal>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 6) return 2;
  rlim_t limit = 0;
  const char* limitEnd = argv[5] + std::strlen(argv[5]);
  if (std::from_chars(argv[5], limitEnd, limit).ptr != limitEnd) return 2;
  // Past the limit a write fails with EFBIG instead of the signal ending the process.
  std::signal(SIGXFSZ, SIG_IGN);
  const rlimit fileSize{limit, limit};
  if (setrlimit(RLIMIT_FSIZE, &fileSize) != 0) return 2;
  service::SetCaBundle(argv[4]);
  g_currentPage = PAGE_DOWNLOAD;
  std::vector<unsigned> results;
  support::MainWindowStandIn window([&](unsigned message, std::intptr_t) {
    if (message != MSG_DOWNLOAD_PROGRESS) results.push_back(message);
  });
  if (!StartDownload(argv[1], install::HeldFolder::Open(argv[2]), argv[3])) return 1;
  window.PumpUntil([] { return platform::RunningWorkers() == 0; }, std::chrono::seconds(60));
  return results.size() == 1 ? static_cast<int>(results[0] & 0xFF) : 1;
}
