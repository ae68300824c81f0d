// The messages of the main window's workers, each handed to the page it belongs to.

#include "MainWindow.h"
#include "service/MainWindowLink.h"
#include "service/WorkerMessages.h"

void CMainWindow::OnWorkerMessage(unsigned message, std::intptr_t lParam) {
  using service::ReadRecord;
  switch (message) {
    case MSG_CATALOGUE_READY:
      m_startPage.ApplyCatalogue(*this, ReadRecord<MSG_CATALOGUE_READY>(lParam), true);
      break;
    case MSG_CATALOGUE_NO_VERSIONS:
      m_startPage.ApplyCatalogue(*this, ReadRecord<MSG_CATALOGUE_NO_VERSIONS>(lParam), false);
      break;
    case MSG_VERSION_PAYMENT:
      m_versionPage.OnVersionPayment(*this, ReadRecord<MSG_VERSION_PAYMENT>(lParam));
      break;
    case MSG_VERSION_FREE:
      m_versionPage.OnVersionFree(*this, ReadRecord<MSG_VERSION_FREE>(lParam));
      break;
    case MSG_VERSION_FAILED:
      m_versionPage.OnVersionFailed();
      break;
    case MSG_PAYMENT_PAID:
      m_paymentPage.OnPaymentPaid(*this, ReadRecord<MSG_PAYMENT_PAID>(lParam));
      break;
    case MSG_PAYMENT_TIMEOUT:
      m_paymentPage.OnPaymentClosed(*this, m_paymentPage.m_buttonPayTimeout);
      break;
    case MSG_PAYMENT_FAILED:
      m_paymentPage.OnPaymentClosed(*this, m_paymentPage.m_buttonPayFailure);
      break;
    case MSG_DOWNLOAD_PROGRESS:
      m_downloadPage.OnDownloadProgress(ReadRecord<MSG_DOWNLOAD_PROGRESS>(lParam).value);
      break;
    case MSG_DOWNLOAD_DONE:
      m_installPage.EnterInstallPage(*this, m_downloadPage);
      break;
    case MSG_DOWNLOAD_FAILED:
      m_downloadPage.OnDownloadFailed();
      break;
    case MSG_EXTRACT_PROGRESS:
      m_installPage.OnExtractionProgress(ReadRecord<MSG_EXTRACT_PROGRESS>(lParam).value);
      break;
    case MSG_EXTRACT_DONE:
      m_installPage.OnExtractionDone(m_downloadPage);
      break;
    case MSG_EXTRACT_FAILED:
      m_installPage.OnExtractionFailed();
      break;
    default:
      break;
  }
}
