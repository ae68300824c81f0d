// Quitting the wizard: the confirmation, and the one-time coupon for a player who saw a payment code and
// did not pay.

#include "CloseFlow.h"

#include "Dialogs.h"

// The mask shows only behind the coupon dialog.
void CloseFlow::FindControls(const ui::WindowImplBase& window) {
  m_mask = window.FindControl<ui::CContainerUI>("Mask");
  m_mask->SetVisible(false);
}

void CloseFlow::WithDialogOpen(const std::function<void()>& showDialog) {
  m_closeEnabled = false;
  showDialog();
  m_closeEnabled = true;
}

bool CloseFlow::OnCloseRequest() {
  bool couponTaken = false;
  WithDialogOpen([&] {
    if (ShowModalDialog(&m_window, g_closeDialog) != 1) return;
    if (m_session.couponAccepted != 0 || !m_session.paymentCodeShown || m_session.paid) {
      m_window.Close(1);
      return;
    }
    m_mask->SetVisible(true);
    if (ShowModalDialog(&m_window, g_couponDialog, m_session.couponText) == 1) {
      m_session.couponAccepted = 1;
      couponTaken = true;
    } else {
      m_window.Close(1);
    }
    m_mask->SetVisible(false);
  });
  return couponTaken;
}
