#pragma once

#include "Navigation.h"
#include "Page.h"
#include "WizardSession.h"
#include "service/ResultRecords.h"
#include "ui/WindowImplBase.h"
#include "ui/controls/ButtonUI.h"
#include "ui/controls/ContainerUI.h"
#include "ui/controls/TextUI.h"

// Page 3, payment (PaymentPage.cpp): the offer's four lines, its QR code, the polling and the three
// results.
class PaymentPage : public Page {
 public:
  PaymentPage(ui::WindowImplBase& window, WizardSession& session, Navigation& navigation)
      : m_window(window), m_session(session), m_navigation(navigation) {}

  void FindControls(const ui::WindowImplBase& window);
  ui::CContainerUI* Container() const override { return m_page3; }
  // The offer, its code and the polling.
  void Enter() override;
  // The polling and the pause after a payment end with the page.
  void Leave() override;

  // A new offer from the version request; shown at once while the page is.
  void OnOffer(const service::PaymentOffer& offer);
  void OnPaymentPollTick();
  void OnPaymentPaid(const service::DownloadOffer& offer);
  void OnPaidDelayTick();
  // The order timed out or failed: polling stops and, on the page, the matching tile shows.
  void OnPaymentTimedOut();
  void OnPaymentFailed();

 private:
  void ShowPaymentOffer();
  void OnPaymentClosed(ui::CButtonUI* result);
  void ShowPaymentResult(ui::CButtonUI* shown);

  ui::WindowImplBase& m_window;
  WizardSession& m_session;
  Navigation& m_navigation;
  ui::CContainerUI* m_page3 = nullptr;
  ui::CTextUI* m_textDesc[4] = {};
  ui::CButtonUI* m_payQrcode = nullptr;
  ui::CButtonUI* m_buttonPaySuccess = nullptr;
  ui::CButtonUI* m_buttonPayTimeout = nullptr;
  ui::CButtonUI* m_buttonPayFailure = nullptr;
  service::PaymentOffer m_paymentOffer;
};
