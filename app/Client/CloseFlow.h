#pragma once

#include <cstdint>

#include "ui/WindowImplBase.h"
#include "ui/controls/ContainerUI.h"

class CMainWindow;

// Quitting the wizard (MainWindowClose.cpp): the confirmation, and the one-time coupon for a player who
// saw a payment code and did not pay.
struct CloseFlow {
  void FindControls(const ui::WindowImplBase& window);
  void OnCloseRequest(CMainWindow& window);

  // The mask that dims the window behind the coupon dialog.
  ui::CContainerUI* m_mask = nullptr;
  std::int32_t m_couponAccepted = 0;
  // False while a dialog of the window is open, so the window's close command does not open another.
  bool m_closeEnabled = true;
};
