// The version page: the initialisation animation while the version request runs, the retry after a
// failed one, and the answers that decide where the wizard goes next.

#include <optional>

#include "MainWindow.h"
#include "VersionPage.h"
#include "WizardTimers.h"
#include "service/MainWindowLink.h"
#include "service/VersionRequest.h"

void VersionPage::FindControls(const ui::WindowImplBase& window) {
  m_page2 = window.FindControl<ui::CContainerUI>("Page2");
  m_textInitProgress = window.FindControl<ui::CTextUI>("TextInitProgress");
  m_initProgress = window.FindControl<ui::CProgressUI>("InitProgress");
  m_buttonRetry = window.FindControl<ui::CButtonUI>("ButtonRetry");
}

// From the start page this shows the page; on a retry the page and its hot list are already shown.
void VersionPage::OnInit(CMainWindow& window) {
  window.ShowHotListIfPage(PAGE_VERSION);
  window.ShowPage(PAGE_VERSION);
  m_buttonRetry->SetVisible(false);
  m_textInitProgress->SetVisible(true);
  m_initProgress->SetValue(0);
  m_initTicks = 0;
  m_versionState = VERSION_PENDING;
  window.SetTimer(TIMER_INIT_PROGRESS, kInitProgressPeriodMs);
  RequestVersion(window);
}

// The version is read from the combo at the moment of asking.
void VersionPage::RequestVersion(CMainWindow& window) {
  if (const std::optional<std::int32_t> versionId = window.m_startPage.SelectedVersionId()) {
    service::StartVersionRequest(*versionId, window.m_closeFlow.m_couponAccepted);
  }
}

void VersionPage::OnVersionPayment(CMainWindow& window, const service::PaymentOffer& offer) {
  m_versionState = VERSION_PAYMENT;
  window.m_paymentPage.OnOffer(window, offer);
}

void VersionPage::OnVersionFree(CMainWindow& window, const service::DownloadOffer& offer) {
  m_versionState = VERSION_FREE;
  window.m_downloadPage.m_downloadOffer = offer;
}

void VersionPage::OnVersionFailed() {
  m_versionState = VERSION_FAILED;
}

// One tick of the initialisation animation. The bar always runs a whole cycle of 100 ticks before the
// answer of the version request is acted on, and starts a new cycle while there is none:
//
//   tick 1..100   bar at the tick count
//   tick 101      PENDING: bar and count back to 0, the timer keeps running
//                 PAYMENT: stop, payment page     FREE: stop, download page
//                 FAILED:  stop, back and retry buttons shown
void VersionPage::OnInitProgressTick(CMainWindow& window) {
  ++m_initTicks;
  if (m_initTicks <= 100) {
    m_initProgress->SetValue(m_initTicks);
    return;
  }
  switch (m_versionState) {
    case VERSION_PENDING:
      m_initProgress->SetValue(0);
      m_initTicks = 0;
      break;
    case VERSION_PAYMENT:
      window.KillTimer(TIMER_INIT_PROGRESS);
      window.m_paymentPage.EnterPaymentPage(window);
      break;
    case VERSION_FREE:
      window.KillTimer(TIMER_INIT_PROGRESS);
      window.m_downloadPage.EnterDownloadPage(window);
      break;
    case VERSION_FAILED:
      window.KillTimer(TIMER_INIT_PROGRESS);
      window.m_buttonBack->SetVisible(true);
      m_textInitProgress->SetVisible(false);
      m_initProgress->SetValue(0);
      m_initTicks = 0;
      m_buttonRetry->SetVisible(true);
      break;
  }
}
