#pragma once

#include <cstdint>

#include "Navigation.h"
#include "Page.h"
#include "WizardSession.h"
#include "service/ResultRecords.h"
#include "ui/WindowImplBase.h"
#include "ui/controls/ButtonUI.h"
#include "ui/controls/ContainerUI.h"
#include "ui/controls/ProgressUI.h"
#include "ui/controls/TextUI.h"

// Page 2, version (VersionPage.cpp): the initialisation animation while the version request runs, the
// retry after a failed one, and the answers that decide where the wizard goes next.
class VersionPage : public Page {
 public:
  VersionPage(ui::WindowImplBase& window, WizardSession& session, Navigation& navigation)
      : m_window(window), m_session(session), m_navigation(navigation) {}

  void FindControls(const ui::WindowImplBase& window);
  ui::CContainerUI* Container() const override { return m_page2; }
  // The animation from 0 and a new request for the session's version.
  void Enter() override;
  void Leave() override;

  void OnInitProgressTick();
  void OnVersionPayment();
  void OnVersionFree(const service::DownloadOffer& offer);
  void OnVersionFailed();
  // The payment page's "ask again" tiles, and the coupon accepted on the version or payment page: the same
  // version asked for again.
  void RequestAgain();
  void OnCouponAccepted();

 private:
  void RequestVersion();

  ui::WindowImplBase& m_window;
  WizardSession& m_session;
  Navigation& m_navigation;
  ui::CContainerUI* m_page2 = nullptr;
  ui::CTextUI* m_textInitProgress = nullptr;
  ui::CProgressUI* m_initProgress = nullptr;
  ui::CButtonUI* m_buttonRetry = nullptr;
  std::int32_t m_initTicks = 0;
};
