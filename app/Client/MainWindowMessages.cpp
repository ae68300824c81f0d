// The messages of the main window's workers, each handed to the page it belongs to.

#include "MainWindow.h"
#include "service/MainWindowLink.h"
#include "service/WorkerMessages.h"

namespace {
// Spoken as the install page replaces the download page, before the page's message.
const char kDownloadDone[] = "下载完成。";
}  // namespace

void CMainWindow::OnWorkerMessage(unsigned message, std::intptr_t lParam) {
  using service::ReadRecord;
  switch (message) {
    case MSG_CATALOGUE_READY:
      OnCatalogue(ReadRecord<MSG_CATALOGUE_READY>(lParam), true);
      break;
    case MSG_CATALOGUE_NO_VERSIONS:
      OnCatalogue(ReadRecord<MSG_CATALOGUE_NO_VERSIONS>(lParam), false);
      break;
    case MSG_VERSION_PAYMENT:
      m_versionPage.OnVersionPayment();
      m_paymentPage.OnOffer(ReadRecord<MSG_VERSION_PAYMENT>(lParam));
      break;
    case MSG_VERSION_FREE:
      m_versionPage.OnVersionFree(ReadRecord<MSG_VERSION_FREE>(lParam));
      break;
    case MSG_VERSION_FAILED:
      m_versionPage.OnVersionFailed();
      break;
    case MSG_PAYMENT_PAID:
      m_paymentPage.OnPaymentPaid(ReadRecord<MSG_PAYMENT_PAID>(lParam));
      break;
    case MSG_PAYMENT_TIMEOUT:
      m_paymentPage.OnPaymentTimedOut();
      break;
    case MSG_PAYMENT_FAILED:
      m_paymentPage.OnPaymentFailed();
      break;
    case MSG_DOWNLOAD_PROGRESS:
      m_downloadPage.OnDownloadProgress(ReadRecord<MSG_DOWNLOAD_PROGRESS>(lParam).value);
      break;
    case MSG_DOWNLOAD_DONE:
      m_navigation.ShowPage(PAGE_INSTALL);
      Announce(kDownloadDone + m_installPage.MessageText());
      break;
    case MSG_DOWNLOAD_FAILED:
      m_downloadPage.OnDownloadFailed();
      break;
    case MSG_EXTRACT_PROGRESS:
      m_installPage.OnExtractionProgress(ReadRecord<MSG_EXTRACT_PROGRESS>(lParam).value);
      break;
    case MSG_EXTRACT_DONE:
      m_installPage.OnExtractionDone();
      Announce(m_installPage.ExtractionText());
      break;
    case MSG_EXTRACT_FAILED:
      m_installPage.OnExtractionFailed();
      Announce(m_installPage.ExtractionText());
      break;
    default:
      break;
  }
}

// The catalogue's values are the window's to keep: the hot list and the service and coupon texts live
// beside the pages.
void CMainWindow::OnCatalogue(const service::CatalogueResult& catalogue, bool versionsArrived) {
  m_session.vip = catalogue.vip;
  m_session.hotPage = catalogue.hotpage;
  m_session.serviceText = catalogue.service;
  m_session.couponText = catalogue.cp;
  m_hotList.Rebuild(catalogue.hotlist);
  m_startPage.ApplyCatalogue(catalogue.versionlist, versionsArrived);
}
