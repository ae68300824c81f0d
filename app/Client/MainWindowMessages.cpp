// What the main window does with the messages of its workers.

#include <string>

#include "MainWindow.h"
#include "WizardTimers.h"
#include "service/MainWindowLink.h"
#include "service/WorkerMessages.h"

namespace {

template <class Record>
const Record& Payload(std::intptr_t lParam) {
  return *reinterpret_cast<const Record*>(lParam);
}

std::string PercentText(const char* prefix, std::intptr_t percent) {
  return prefix + std::to_string(percent) + "%";
}

}  // namespace

void CMainWindow::OnWorkerMessage(unsigned message, std::intptr_t lParam) {
  switch (message) {
    case MSG_CATALOGUE_READY:
      ApplyCatalogue(Payload<service::CatalogueResult>(lParam), true);
      break;
    case MSG_CATALOGUE_NO_VERSIONS:
      ApplyCatalogue(Payload<service::CatalogueResult>(lParam), false);
      break;
    case MSG_VERSION_PAYMENT:
      m_versionState = VERSION_PAYMENT;
      m_paymentOffer = Payload<service::PaymentOffer>(lParam);
      if (g_currentPage == 3) ShowPaymentOffer();
      break;
    case MSG_VERSION_FREE:
      m_versionState = VERSION_FREE;
      m_downloadOffer = Payload<service::DownloadOffer>(lParam);
      break;
    case MSG_VERSION_FAILED:
      m_versionState = VERSION_FAILED;
      break;
    case MSG_PAYMENT_PAID:
      OnPaymentPaid(Payload<service::DownloadOffer>(lParam));
      break;
    case MSG_PAYMENT_TIMEOUT:
      KillTimer(TIMER_PAYMENT_POLL);
      if (g_currentPage == 3) ShowPaymentResult(m_buttonPayTimeout);
      break;
    case MSG_PAYMENT_FAILED:
      KillTimer(TIMER_PAYMENT_POLL);
      if (g_currentPage == 3) ShowPaymentResult(m_buttonPayFailure);
      break;
    case MSG_DOWNLOAD_PROGRESS:
      m_textDownloadProgress->SetText(PercentText("下载进度", lParam));
      m_downloadProgress->SetValue(static_cast<int>(lParam));
      break;
    case MSG_DOWNLOAD_DONE:
      EnterInstallPage();
      break;
    case MSG_DOWNLOAD_FAILED:
      m_editFolder->SetEnabled(true);
      m_buttonBrowse->SetEnabled(true);
      m_buttonDownload->SetEnabled(true);
      m_textDownloadProgress->SetText(
          "下载失败，请退出杀毒软件、检查网络连接、检查磁盘剩余空间、选择非系统文件夹");
      break;
    case MSG_EXTRACT_PROGRESS:
      m_textUnArchiveProgress->SetText(PercentText("解压进度", lParam));
      m_unArchiveProgress->SetValue(static_cast<int>(lParam));
      break;
    case MSG_EXTRACT_DONE:
      m_buttonUnArchive->SetEnabled(true);
      m_buttonFolder->SetEnabled(true);
      m_textUnArchiveProgress->SetText("解压完成，打开下载文件夹开始游戏");
      break;
    case MSG_EXTRACT_FAILED:
      m_buttonUnArchive->SetEnabled(true);
      m_buttonFolder->SetEnabled(true);
      m_textUnArchiveProgress->SetText("解压失败，请退出杀毒软件、检查磁盘剩余空间、打开下载文件夹自行解压");
      break;
    default:
      break;
  }
}
