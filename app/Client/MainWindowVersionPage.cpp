// The version page: the initialisation animation while the version request runs, the retry after a
// failed one, and the answers that decide where the wizard goes next.

#include <charconv>
#include <string>

#include "MainWindow.h"
#include "WizardTimers.h"
#include "service/MainWindowLink.h"
#include "service/VersionRequest.h"

void CMainWindow::OnInit() {
  ShowHotListIfPage(PAGE_VERSION);
  ShowPage(PAGE_VERSION);
  m_textInitProgress->SetVisible(true);
  m_initProgress->SetValue(0);
  m_initTicks = 0;
  m_buttonRetry->SetVisible(false);
  m_versionState = VERSION_PENDING;
  SetTimer(TIMER_INIT_PROGRESS, kInitProgressPeriodMs);
  StartSelectedVersionRequest();
}

void CMainWindow::OnRetry() {
  m_buttonRetry->SetVisible(false);
  m_textInitProgress->SetVisible(true);
  m_initProgress->SetValue(0);
  m_initTicks = 0;
  m_versionState = VERSION_PENDING;
  SetTimer(TIMER_INIT_PROGRESS, kInitProgressPeriodMs);
  StartSelectedVersionRequest();
}

void CMainWindow::RequestVersionAgain() {
  StartSelectedVersionRequest();
}

// The version is read from the combo at the moment of the click: its item's user data holds the id.
void CMainWindow::StartSelectedVersionRequest() {
  ui::CControlUI* item = m_versionList->GetItemAt(m_versionList->GetCurSel());
  if (item == nullptr) return;
  const std::string& text = item->GetUserData();
  std::int32_t versionId = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), versionId);
  if (error != std::errc() || end != text.data() + text.size()) return;
  service::StartVersionRequest(versionId, m_couponAccepted);
}

void CMainWindow::OnVersionPayment(const service::PaymentOffer& offer) {
  m_versionState = VERSION_PAYMENT;
  m_paymentOffer = offer;
  if (g_currentPage == PAGE_PAYMENT) ShowPaymentOffer();
}

void CMainWindow::OnVersionFree(const service::DownloadOffer& offer) {
  m_versionState = VERSION_FREE;
  m_downloadOffer = offer;
}

// One tick of the initialisation animation. The bar always runs a whole cycle of 100 ticks before the
// answer of the version request is acted on, and starts a new cycle while there is none:
//
//   tick 1..100   bar at the tick count
//   tick 101      PENDING: bar and count back to 0, the timer keeps running
//                 PAYMENT: stop, payment page     FREE: stop, download page
//                 FAILED:  stop, back and retry buttons shown
void CMainWindow::OnInitProgressTick() {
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
      KillTimer(TIMER_INIT_PROGRESS);
      EnterPaymentPage();
      break;
    case VERSION_FREE:
      KillTimer(TIMER_INIT_PROGRESS);
      EnterDownloadPage();
      break;
    default:
      KillTimer(TIMER_INIT_PROGRESS);
      m_buttonBack->SetVisible(true);
      m_textInitProgress->SetVisible(false);
      m_initProgress->SetValue(0);
      m_initTicks = 0;
      m_buttonRetry->SetVisible(true);
      break;
  }
}
