// Quitting the wizard: the confirmation, and the one-time coupon for a player who saw a payment code and
// did not pay.

#include "Dialogs.h"
#include "MainWindow.h"
#include "service/MainWindowLink.h"

void CMainWindow::OnCloseRequest() {
  m_closeEnabled = false;
  if (ShowModalDialog(this, g_closeDialog) == 1) {
    if (m_couponAccepted == 0 && m_paymentShown && m_unpaid) {
      m_mask->SetVisible(true);
      if (ShowModalDialog(this, g_couponDialog, m_couponText) == 1) {
        m_couponAccepted = 1;
        if (g_currentPage == PAGE_VERSION || g_currentPage == PAGE_PAYMENT) {
          m_versionState = VERSION_PENDING;
          StartSelectedVersionRequest();
        }
      } else {
        Close(1);
      }
      m_mask->SetVisible(false);
    } else {
      Close(1);
    }
  }
  m_closeEnabled = true;
}
