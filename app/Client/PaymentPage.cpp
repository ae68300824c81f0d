// The payment page: the offer's four lines, its QR code, the polling and the three results.

#include <cstdlib>
#include <string>

#include "PaymentPage.h"
#include "QrImage.h"
#include "WizardTimers.h"
#include "service/PaymentCheck.h"
#include "ui/Resources.h"

namespace {
const char kQrImageName[] = "payqrcode";
}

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

void PaymentPage::Enter() {
  ShowPaymentOffer();
}

void PaymentPage::Leave() {
  m_window.KillTimer(TIMER_PAYMENT_POLL);
  m_window.KillTimer(TIMER_PAID_DELAY);
}

void PaymentPage::OnOffer(const service::PaymentOffer& offer) {
  m_paymentOffer = offer;
  if (g_currentPage == PAGE_PAYMENT) ShowPaymentOffer();
}

void PaymentPage::ShowPaymentOffer() {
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

  m_window.SetTimer(TIMER_PAYMENT_POLL, kPaymentPollPeriodMs);
  m_session.paymentCodeShown = true;
  // Nothing on the page takes the focus: its lines and the code are spoken as they show.
  std::string spoken;
  for (const std::string* line : lines) {
    if (!line->empty()) spoken += *line + "\n";
  }
  m_window.Announce(spoken + m_payQrcode->GetAccessibleName());
}

// The timer runs only while the page shows (Leave stops it). A check that cannot start is one more poll
// without an answer, as a failed request is: the next tick asks again.
void PaymentPage::OnPaymentPollTick() {
  static_cast<void>(service::StartPaymentCheck(m_paymentOffer.odr, WhilePageShown(PAGE_PAYMENT)));
}

void PaymentPage::OnPaymentPaid(const service::DownloadOffer& offer) {
  m_window.KillTimer(TIMER_PAYMENT_POLL);
  m_session.downloadOffer = offer;
  if (g_currentPage != PAGE_PAYMENT) return;
  m_session.paid = true;
  ShowPaymentResult(m_buttonPaySuccess);
  m_window.SetTimer(TIMER_PAID_DELAY, kPaidDelayMs);
}

void PaymentPage::OnPaymentTimedOut() {
  OnPaymentClosed(m_buttonPayTimeout);
}

void PaymentPage::OnPaymentFailed() {
  OnPaymentClosed(m_buttonPayFailure);
}

// At most one result tile shows; it covers the code, which stays visible beneath it.
void PaymentPage::OnPaymentClosed(ui::CButtonUI* result) {
  m_window.KillTimer(TIMER_PAYMENT_POLL);
  if (g_currentPage == PAGE_PAYMENT) ShowPaymentResult(result);
}

void PaymentPage::ShowPaymentResult(ui::CButtonUI* shown) {
  for (ui::CButtonUI* tile : {m_buttonPaySuccess, m_buttonPayTimeout, m_buttonPayFailure}) {
    tile->SetVisible(tile == shown);
  }
  m_window.Announce(shown->GetAccessibleName());
}

void PaymentPage::OnPaidDelayTick() {
  m_window.KillTimer(TIMER_PAID_DELAY);
  if (g_currentPage == PAGE_PAYMENT) m_navigation.ShowPage(PAGE_DOWNLOAD);
}
