// Clicks on the main window, dispatched by the clicked control's name to the page it belongs to.

#include <string>

#include "Dialogs.h"
#include "MainWindow.h"

// Each click is dispatched by control name alone. Every hot-list row has the name ButtonHot and
// carries its link in its user data, so the clicked control itself is handed on.
void CMainWindow::Notify(ui::TNotifyUI& msg) {
  if (msg.sType == "click" && msg.pSender != nullptr) {
    const std::string& name = msg.pSender->GetName();
    if (name == "ButtonMin") {
      Minimize();
    } else if (name == "ButtonClose") {
      OnCloseRequest(false);
    } else if (name == "ButtonBack") {
      m_navigation.ShowPage(PAGE_START);
    } else if (name == "ButtonService") {
      OnShowService();
    } else if (name == "ButtonHot") {
      m_hotList.OpenLink(msg.pSender);
    } else if (name == "ButtonRefresh") {
      m_startPage.OnRefresh();
    } else if (name == "ButtonInit") {
      // The version selected on the start page is stored in the session before the version page is
      // shown, so the session holds it when that page enters.
      m_session.versionId = m_startPage.SelectedVersionId();
      m_navigation.ShowPage(PAGE_VERSION);
    } else if (name == "ButtonRetry") {
      m_navigation.ShowPage(PAGE_VERSION);
    } else if (name == "ButtonPayTimeout" || name == "ButtonPayFailure") {
      m_versionPage.RequestAgain();
    } else if (name == "ButtonBrowse") {
      m_downloadPage.OnBrowseFolder();
    } else if (name == "ButtonDownload") {
      m_downloadPage.OnStartDownload();
    } else if (name == "ButtonInstall") {
      m_installPage.OnInstall();
    } else if (name == "ButtonUnArchive") {
      m_installPage.OnUnArchive();
    } else if (name == "ButtonFolder") {
      m_installPage.OnOpenFolder();
    }
  }
  // Passed on to the base class for every notification, whether it was a handled click or not.
  WindowImplBase::Notify(msg);
}

void CMainWindow::OnShowService() {
  // The service dialog is held through the close flow, so the system close command opens no close
  // dialog over it. Its result is ignored.
  m_closeFlow.WithDialogOpen([this] { ShowModalDialog(this, g_serviceDialog, m_session.serviceText); });
}
