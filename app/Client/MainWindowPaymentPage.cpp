// The payment page: the offer's four lines, its QR code, the polling and the three results.

#include <cstdlib>

#include "MainWindow.h"
#include "PaymentPage.h"
#include "QrImage.h"
#include "WizardTimers.h"
#include "service/MainWindowLink.h"
#include "service/PaymentCheck.h"
#include "ui/Resources.h"

namespace {
// Each built code is added under this one name and the QR button is pointed at it.
const char kQrImageName[] = "payqrcode";
}

// Every other method dereferences these controls, so this lookup must run first.
void PaymentPage::FindControls(const ui::WindowImplBase& window) {
  m_page3 = window.FindControl<ui::CContainerUI>("Page3");
  m_textDesc[0] = window.FindControl<ui::CTextUI>("TextDesc1");
  m_textDesc[1] = window.FindControl<ui::CTextUI>("TextDesc2");
  m_textDesc[2] = window.FindControl<ui::CTextUI>("TextDesc3");
  m_textDesc[3] = window.FindControl<ui::CTextUI>("TextDesc4");
  m_payQrcode = window.FindControl<ui::CButtonUI>("PayQrcode");
  m_buttonPaySuccess = window.FindControl<ui::CButtonUI>("ButtonPaySuccess");
  m_buttonPayTimeout = window.FindControl<ui::CButtonUI>("ButtonPayTimeout");
  m_buttonPayFailure = window.FindControl<ui::CButtonUI>("ButtonPayFailure");
}

void PaymentPage::EnterPaymentPage(CMainWindow& window) {
  window.m_buttonBack->SetVisible(true);
  // Back always shows here; the service button shows only when m_vip is non-zero.
  if (window.m_vip != 0) window.m_buttonService->SetVisible(true);
  window.ShowHotListIfPage(PAGE_PAYMENT);
  window.ShowPage(PAGE_PAYMENT);
  ShowPaymentOffer(window);
}

void PaymentPage::OnOffer(CMainWindow& window, const service::PaymentOffer& offer) {
  m_paymentOffer = offer;
  // Off the page the offer is only stored; EnterPaymentPage shows it later.
  if (g_currentPage == PAGE_PAYMENT) ShowPaymentOffer(window);
}

void PaymentPage::ShowPaymentOffer(CMainWindow& window) {
  const std::string* lines[] = {&m_paymentOffer.desc1, &m_paymentOffer.desc2, &m_paymentOffer.desc3,
                                &m_paymentOffer.desc4};
  // All four lines are set, empty ones too, so no text of an earlier offer remains.
  for (int i = 0; i < 4; ++i) m_textDesc[i]->SetText(*lines[i]);

  m_payQrcode->SetVisible(true);
  // Result tiles from an earlier visit are hidden, so the code shows uncovered.
  m_buttonPaySuccess->SetVisible(false);
  m_buttonPayTimeout->SetVisible(false);
  m_buttonPayFailure->SetVisible(false);

  // A code that cannot be built leaves the previous one in place; the page works without it.
  unsigned char* png = nullptr;
  std::size_t pngSize = 0;
  if (MakeQrPng(m_paymentOffer.qrurl, &png, &pngSize)) {
    ui::AddImageFromPng(kQrImageName, png, pngSize);
    m_payQrcode->SetNormalImage(kQrImageName);
    std::free(png);
  }

  // Showing an offer also (re)starts polling, so entering the page or a new offer on it begins the
  // checks.
  window.SetTimer(TIMER_PAYMENT_POLL, kPaymentPollPeriodMs);
  m_paymentShown = true;
}

void PaymentPage::OnPaymentPollTick(CMainWindow& window) {
  // The poll stops itself: the first tick after the page is left kills the timer instead of
  // checking.
  if (g_currentPage == PAGE_PAYMENT) {
    service::StartPaymentCheck(m_paymentOffer.odr);
  } else {
    window.KillTimer(TIMER_PAYMENT_POLL);
  }
}

void PaymentPage::OnPaymentPaid(CMainWindow& window, const service::DownloadOffer& offer) {
  window.KillTimer(TIMER_PAYMENT_POLL);
  // The download offer is kept before the page check, so a payment confirmed after leaving is
  // still stored.
  window.m_downloadPage.m_downloadOffer = offer;
  if (g_currentPage != PAGE_PAYMENT) return;
  m_unpaid = false;
  ShowPaymentResult(m_buttonPaySuccess);
  // The pause lets the success tile be seen before OnPaidDelayTick moves to the download page.
  window.SetTimer(TIMER_PAID_DELAY, kPaidDelayMs);
}

// At most one result tile shows; it covers the code, which stays visible beneath it.
void PaymentPage::OnPaymentClosed(CMainWindow& window, ui::CButtonUI* result) {
  window.KillTimer(TIMER_PAYMENT_POLL);
  if (g_currentPage == PAGE_PAYMENT) ShowPaymentResult(result);
}

void PaymentPage::ShowPaymentResult(ui::CButtonUI* shown) {
  for (ui::CButtonUI* tile : {m_buttonPaySuccess, m_buttonPayTimeout, m_buttonPayFailure}) {
    // A null `shown` hides all three tiles.
    tile->SetVisible(tile == shown);
  }
}

void PaymentPage::OnPaidDelayTick(CMainWindow& window) {
  // The delay timer fires once; the download page opens only if the player is still on the payment
  // page.
  window.KillTimer(TIMER_PAID_DELAY);
  if (g_currentPage == PAGE_PAYMENT) window.m_downloadPage.EnterDownloadPage(window);
}
