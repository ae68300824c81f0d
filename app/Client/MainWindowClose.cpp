// Quitting the wizard: the confirmation, and the one-time coupon for a player who saw a payment code and
// did not pay.

#include "CloseFlow.h"
#include "Dialogs.h"
#include "MainWindow.h"
#include "service/MainWindowLink.h"

void CloseFlow::FindControls(const ui::WindowImplBase& window) {
  m_mask = window.FindControl<ui::CContainerUI>("Mask");
}

void CloseFlow::OnCloseRequest(CMainWindow& window) {
  m_closeEnabled = false;
  if (ShowModalDialog(&window, g_closeDialog) == 1) {
    const PaymentPage& payment = window.m_paymentPage;
    if (m_couponAccepted == 0 && payment.m_paymentShown && payment.m_unpaid) {
      m_mask->SetVisible(true);
      if (ShowModalDialog(&window, g_couponDialog, window.m_couponText) == 1) {
        m_couponAccepted = 1;
        if (g_currentPage == PAGE_VERSION || g_currentPage == PAGE_PAYMENT) {
          window.m_versionPage.m_versionState = VERSION_PENDING;
          VersionPage::RequestVersion(window);
        }
      } else {
        window.Close(1);
      }
      m_mask->SetVisible(false);
    } else {
      window.Close(1);
    }
  }
  m_closeEnabled = true;
}
