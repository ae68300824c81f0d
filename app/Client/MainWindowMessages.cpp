// The messages of the main window's workers, each handed to the page it belongs to.

#include <string>

#include "MainWindow.h"
#include "WizardTimers.h"
#include "service/MainWindowLink.h"
#include "service/WorkerMessages.h"

void CMainWindow::OnWorkerMessage(unsigned message, std::intptr_t lParam) {
  using service::ReadRecord;
  switch (message) {
    case MSG_CATALOGUE_READY:
      ApplyCatalogue(ReadRecord<MSG_CATALOGUE_READY>(lParam), true);
      break;
    case MSG_CATALOGUE_NO_VERSIONS:
      ApplyCatalogue(ReadRecord<MSG_CATALOGUE_NO_VERSIONS>(lParam), false);
      break;
    case MSG_VERSION_PAYMENT:
      OnVersionPayment(ReadRecord<MSG_VERSION_PAYMENT>(lParam));
      break;
    case MSG_VERSION_FREE:
      OnVersionFree(ReadRecord<MSG_VERSION_FREE>(lParam));
      break;
    case MSG_VERSION_FAILED:
      m_versionState = VERSION_FAILED;
      break;
    case MSG_PAYMENT_PAID:
      OnPaymentPaid(ReadRecord<MSG_PAYMENT_PAID>(lParam));
      break;
    case MSG_PAYMENT_TIMEOUT:
      OnPaymentClosed(m_buttonPayTimeout);
      break;
    case MSG_PAYMENT_FAILED:
      OnPaymentClosed(m_buttonPayFailure);
      break;
    case MSG_DOWNLOAD_PROGRESS:
      ShowPercent(m_textDownloadProgress, "下载进度", m_downloadProgress,
                  ReadRecord<MSG_DOWNLOAD_PROGRESS>(lParam).value);
      break;
    case MSG_DOWNLOAD_DONE:
      EnterInstallPage();
      break;
    case MSG_DOWNLOAD_FAILED:
      OnDownloadFailed();
      break;
    case MSG_EXTRACT_PROGRESS:
      ShowPercent(m_textUnArchiveProgress, "解压进度", m_unArchiveProgress,
                  ReadRecord<MSG_EXTRACT_PROGRESS>(lParam).value);
      break;
    case MSG_EXTRACT_DONE:
      OnExtractionDone();
      break;
    case MSG_EXTRACT_FAILED:
      OnExtractionFailed();
      break;
    default:
      break;
  }
}

// The text shows every percentage it is given; the bar itself ignores a value it has or cannot show.
void CMainWindow::ShowPercent(ui::CTextUI* text, const char* prefix, ui::CProgressUI* bar, int percent) {
  text->SetText(prefix + std::to_string(percent) + "%");
  bar->SetValue(percent);
}
