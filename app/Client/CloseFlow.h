#pragma once

#include <functional>

#include "WizardSession.h"
#include "ui/WindowImplBase.h"
#include "ui/controls/ContainerUI.h"

// Quitting the wizard (CloseFlow.cpp): the confirmation, and the one-time coupon for a player who saw a
// payment code and did not pay. While one of the window's dialogs is open, the window's close command
// opens no other.
class CloseFlow {
 public:
  CloseFlow(ui::WindowImplBase& window, WizardSession& session) : m_window(window), m_session(session) {}

  void FindControls(const ui::WindowImplBase& window);
  // The close button and the window manager's close command. True when the player took the coupon: the
  // window then asks again for the version with it.
  bool OnCloseRequest();
  bool OnSystemClose() { return m_closeEnabled && OnCloseRequest(); }
  // Runs `showDialog` (a modal dialog of the window) with the close command held meanwhile.
  void WithDialogOpen(const std::function<void()>& showDialog);

 private:
  ui::WindowImplBase& m_window;
  WizardSession& m_session;
  // The mask that dims the window behind the coupon dialog.
  ui::CContainerUI* m_mask = nullptr;
  bool m_closeEnabled = true;
};
