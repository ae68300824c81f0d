#pragma once

#include "service/ResultRecords.h"
#include "ui/WindowImplBase.h"
#include "ui/controls/ButtonUI.h"
#include "ui/controls/ContainerUI.h"
#include "ui/controls/TextUI.h"

class CMainWindow;

// Page 3, payment (MainWindowPaymentPage.cpp): the offer's four lines, its QR code, the polling and the
// three results.
struct PaymentPage {
  void FindControls(const ui::WindowImplBase& window);
  void EnterPaymentPage(CMainWindow& window);
  // A new offer from the version request; shown at once while the page is.
  void OnOffer(CMainWindow& window, const service::PaymentOffer& offer);
  void OnPaymentPollTick(CMainWindow& window);
  void OnPaymentPaid(CMainWindow& window, const service::DownloadOffer& offer);
  void OnPaidDelayTick(CMainWindow& window);
  // The order timed out or failed: polling stops and, on the page, `result` shows.
  void OnPaymentClosed(CMainWindow& window, ui::CButtonUI* result);

  ui::CContainerUI* m_page3 = nullptr;
  ui::CTextUI* m_textDesc[4] = {};
  ui::CButtonUI* m_payQrcode = nullptr;
  ui::CButtonUI* m_buttonPaySuccess = nullptr;
  ui::CButtonUI* m_buttonPayTimeout = nullptr;
  ui::CButtonUI* m_buttonPayFailure = nullptr;
  service::PaymentOffer m_paymentOffer;
  // A payment code was shown and the player has not paid: what the close flow's coupon is offered on.
  bool m_paymentShown = false;
  bool m_unpaid = true;

 private:
  void ShowPaymentOffer(CMainWindow& window);
  void ShowPaymentResult(ui::CButtonUI* shown);
};
