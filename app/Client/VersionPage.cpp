// The version page: the initialisation animation while the version request runs, the retry after a
// failed one, and the answers that decide where the wizard goes next.

#include "VersionPage.h"

#include "WizardTimers.h"
#include "service/VersionRequest.h"

void VersionPage::FindControls(const ui::WindowImplBase& window) {
  m_page2 = window.FindControl<ui::CContainerUI>("Page2");
  m_textInitProgress = window.FindControl<ui::CTextUI>("TextInitProgress");
  m_initProgress = window.FindControl<ui::CProgressUI>("InitProgress");
  m_buttonRetry = window.FindControl<ui::CButtonUI>("ButtonRetry");
}

// Shown from the start page by ButtonInit, and again by ButtonRetry.
void VersionPage::Enter() {
  m_buttonRetry->SetVisible(false);
  m_textInitProgress->SetVisible(true);
  m_initProgress->SetValue(0);
  m_initTicks = 0;
  m_session.versionState = VERSION_PENDING;
  m_window.SetTimer(TIMER_INIT_PROGRESS, kInitProgressPeriodMs);
  RequestVersion();
}

// The animation belongs to the page: a player who goes back is not taken on by its end.
void VersionPage::Leave() {
  m_window.KillTimer(TIMER_INIT_PROGRESS);
}

void VersionPage::RequestAgain() {
  RequestVersion();
}

// A request that cannot start is a failed one: the animation ends with the retry button.
void VersionPage::RequestVersion() {
  if (!m_session.versionId) return;
  if (!service::StartVersionRequest(*m_session.versionId, m_session.couponAccepted))
    m_session.versionState = VERSION_FAILED;
}

void VersionPage::OnCouponAccepted() {
  if (g_currentPage != PAGE_VERSION && g_currentPage != PAGE_PAYMENT) return;
  m_session.versionState = VERSION_PENDING;
  RequestVersion();
}

void VersionPage::OnVersionPayment() {
  m_session.versionState = VERSION_PAYMENT;
}

void VersionPage::OnVersionFree(const service::DownloadOffer& offer) {
  m_session.versionState = VERSION_FREE;
  m_session.downloadOffer = offer;
}

void VersionPage::OnVersionFailed() {
  m_session.versionState = VERSION_FAILED;
}

// One tick of the initialisation animation. The bar always runs a whole cycle of 100 ticks before the
// answer of the version request is acted on, and starts a new cycle while there is none:
//
//   tick 1..100   bar at the tick count
//   tick 101      PENDING: bar and count back to 0, the timer keeps running
//                 PAYMENT: stop, payment page     FREE: stop, download page
//                 FAILED:  stop, back and retry buttons shown
void VersionPage::OnInitProgressTick() {
  ++m_initTicks;
  if (m_initTicks <= 100) {
    m_initProgress->SetValue(m_initTicks);
    return;
  }
  switch (m_session.versionState) {
    case VERSION_PENDING:
      m_initProgress->SetValue(0);
      m_initTicks = 0;
      break;
    case VERSION_PAYMENT:
      m_window.KillTimer(TIMER_INIT_PROGRESS);
      m_navigation.ShowPage(PAGE_PAYMENT);
      break;
    case VERSION_FREE:
      m_window.KillTimer(TIMER_INIT_PROGRESS);
      m_navigation.ShowPage(PAGE_DOWNLOAD);
      break;
    case VERSION_FAILED:
      m_window.KillTimer(TIMER_INIT_PROGRESS);
      m_navigation.OfferBack();
      m_textInitProgress->SetVisible(false);
      m_initProgress->SetValue(0);
      m_initTicks = 0;
      m_buttonRetry->SetVisible(true);
      break;
  }
}
