#pragma once

#include <cstdint>

#include "service/ResultRecords.h"
#include "ui/WindowImplBase.h"
#include "ui/controls/ButtonUI.h"
#include "ui/controls/ContainerUI.h"
#include "ui/controls/ProgressUI.h"
#include "ui/controls/TextUI.h"

class CMainWindow;

// Outcome of the latest version request; only the initialisation animation reads it.
enum VersionState : std::int32_t {
  VERSION_PENDING = 0,
  VERSION_PAYMENT = 1,
  VERSION_FREE = 2,
  VERSION_FAILED = 3,
};

// Page 2, version (MainWindowVersionPage.cpp): the initialisation animation while the version request
// runs, the retry after a failed one, and the answers that decide where the wizard goes next.
struct VersionPage {
  void FindControls(const ui::WindowImplBase& window);
  // ButtonInit on the start page and ButtonRetry here: the page, its animation from 0 and a new request.
  void OnInit(CMainWindow& window);
  void OnInitProgressTick(CMainWindow& window);
  void OnVersionPayment(CMainWindow& window, const service::PaymentOffer& offer);
  void OnVersionFree(CMainWindow& window, const service::DownloadOffer& offer);
  void OnVersionFailed();
  // Asks again for the version chosen on the start page, with the coupon if the player accepted it.
  static void RequestVersion(CMainWindow& window);

  ui::CContainerUI* m_page2 = nullptr;
  ui::CTextUI* m_textInitProgress = nullptr;
  ui::CProgressUI* m_initProgress = nullptr;
  ui::CButtonUI* m_buttonRetry = nullptr;
  std::int32_t m_initTicks = 0;
  VersionState m_versionState = VERSION_PENDING;
};
