// The payment page: the offer's four lines, its QR code, the polling and the three results.

#include <cstdlib>

#include "MainWindow.h"
#include "QrImage.h"
#include "WizardTimers.h"
#include "service/MainWindowLink.h"
#include "service/PaymentCheck.h"
#include "ui/Resources.h"

namespace {
const char kQrImageName[] = "payqrcode";
}

void CMainWindow::EnterPaymentPage() {
  m_buttonBack->SetVisible(true);
  if (m_vip != 0) m_buttonService->SetVisible(true);
  ShowHotListIfPage(PAGE_PAYMENT);
  ShowPage(PAGE_PAYMENT);
  ShowPaymentOffer();
}

void CMainWindow::ShowPaymentOffer() {
  const std::string* lines[] = {&m_paymentOffer.desc1, &m_paymentOffer.desc2, &m_paymentOffer.desc3,
                                &m_paymentOffer.desc4};
  for (int i = 0; i < 4; ++i) m_textDesc[i]->SetText(*lines[i]);

  m_payQrcode->SetVisible(true);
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

  SetTimer(TIMER_PAYMENT_POLL, kPaymentPollPeriodMs);
  m_paymentShown = true;
}

void CMainWindow::OnPaymentPollTick() {
  if (g_currentPage == PAGE_PAYMENT) {
    service::StartPaymentCheck(m_paymentOffer.odr);
  } else {
    KillTimer(TIMER_PAYMENT_POLL);
  }
}

void CMainWindow::OnPaymentPaid(const service::DownloadOffer& offer) {
  KillTimer(TIMER_PAYMENT_POLL);
  m_downloadOffer = offer;
  if (g_currentPage != PAGE_PAYMENT) return;
  m_unpaid = false;
  ShowPaymentResult(m_buttonPaySuccess);
  SetTimer(TIMER_PAID_DELAY, kPaidDelayMs);
}

// At most one result tile shows; it covers the code, which stays visible beneath it.
void CMainWindow::OnPaymentClosed(ui::CButtonUI* result) {
  KillTimer(TIMER_PAYMENT_POLL);
  if (g_currentPage == PAGE_PAYMENT) ShowPaymentResult(result);
}

void CMainWindow::ShowPaymentResult(ui::CButtonUI* shown) {
  for (ui::CButtonUI* tile : {m_buttonPaySuccess, m_buttonPayTimeout, m_buttonPayFailure}) {
    tile->SetVisible(tile == shown);
  }
}

void CMainWindow::OnPaidDelayTick() {
  KillTimer(TIMER_PAID_DELAY);
  if (g_currentPage == PAGE_PAYMENT) EnterDownloadPage();
}
