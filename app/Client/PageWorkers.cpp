#include "PageWorkers.h"

#include "WizardPage.h"
#include "install/Downloader.h"
#include "install/ExtractionChild.h"
#include "install/ExtractionZygote.h"
#include "service/MainWindowLink.h"
#include "service/Worker.h"
#include "service/WorkerMessages.h"

bool StartDownload(const std::string& url, std::shared_ptr<const install::HeldFolder> folder,
                   const std::string& fileName) {
  if (!folder) return false;
  return service::StartWorker<MSG_DOWNLOAD_FAILED>(
      WhilePageShown(PAGE_DOWNLOAD), [request = install::DownloadRequest{url, std::move(folder), fileName}] {
        // Every percentage goes to the window, even one that has not moved, unlike the extraction's:
        // libcurl calls back about once per 800 KiB, and the download benchmark measured no cost of it in
        // processor or wall time (bench/README.md). Leaving the page is how the player cancels.
        const install::ProgressSink sink = [](int percent) {
          if (!IsPageShown(PAGE_DOWNLOAD)) return false;
          if (percent > 0) service::SendToMainWindow<MSG_DOWNLOAD_PROGRESS>(service::Percent{percent});
          return true;
        };
        const bool downloaded = install::Download(request, sink);
        // A page left meanwhile wants no answer: the player has moved on.
        service::EndWorker<MSG_DOWNLOAD_DONE, MSG_DOWNLOAD_FAILED>(WhilePageShown(PAGE_DOWNLOAD), downloaded);
      });
}

namespace {

// Written on the UI thread before any extraction starts; each worker takes its own copy.
std::string g_extractionProgram = "/proc/self/exe";

}  // namespace

void SetExtractionProgram(std::string program) {
  g_extractionProgram = std::move(program);
}

void PrepareExtractions() {
  install::StartExtractionZygote(g_extractionProgram);
}

bool StartExtraction(std::shared_ptr<const install::HeldFolder> folder, const std::string& archiveName) {
  if (!folder) return false;
  return service::StartWorker<MSG_EXTRACT_FAILED>(
      WhilePageShown(PAGE_INSTALL), [program = g_extractionProgram, folder = std::move(folder), archiveName] {
        // Only a changed percentage goes to the window: the sink is asked after every report of the child
        // and again while it is quiet, and a message each would cost a round trip to the UI thread.
        int lastSent = 0;
        const install::ProgressSink sink = [&lastSent](int percent) {
          if (!IsPageShown(PAGE_INSTALL)) return false;
          if (percent > 0 && percent != lastSent) {
            lastSent = percent;
            service::SendToMainWindow<MSG_EXTRACT_PROGRESS>(service::Percent{percent});
          }
          return true;
        };
        const bool extracted = install::ExtractInChild(program, *folder, archiveName, sink);
        service::EndWorker<MSG_EXTRACT_DONE, MSG_EXTRACT_FAILED>(WhilePageShown(PAGE_INSTALL), extracted);
      });
}
