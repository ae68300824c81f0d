// Clicks on the main window, dispatched by the clicked control's name to the page it belongs to.

#include <string>

#include "Dialogs.h"
#include "MainWindow.h"
#include "service/MainWindowLink.h"

void CMainWindow::Notify(ui::TNotifyUI& msg) {
  if (msg.sType == "click" && msg.pSender != nullptr) {
    const std::string& name = msg.pSender->GetName();
    if (name == "ButtonMin") {
      Minimize();
    } else if (name == "ButtonClose") {
      m_closeFlow.OnCloseRequest(*this);
    } else if (name == "ButtonBack") {
      OnBack();
    } else if (name == "ButtonService") {
      OnShowService();
    } else if (name == "ButtonHot") {
      OpenHotLink(msg.pSender);
    } else if (name == "ButtonRefresh") {
      m_startPage.OnRefresh();
    } else if (name == "ButtonInit" || name == "ButtonRetry") {
      m_versionPage.OnInit(*this);
    } else if (name == "ButtonPayTimeout" || name == "ButtonPayFailure") {
      VersionPage::RequestVersion(*this);
    } else if (name == "ButtonBrowse") {
      m_downloadPage.OnBrowseFolder(*this);
    } else if (name == "ButtonDownload") {
      m_downloadPage.OnStartDownload();
    } else if (name == "ButtonInstall") {
      m_installPage.OnInstall(m_downloadPage);
    } else if (name == "ButtonUnArchive") {
      m_installPage.OnUnArchive(m_downloadPage);
    } else if (name == "ButtonFolder") {
      m_installPage.OnOpenFolder(m_downloadPage);
    }
  }
  WindowImplBase::Notify(msg);
}

void CMainWindow::OnBack() {
  m_buttonBack->SetVisible(false);
  m_buttonService->SetVisible(false);
  ShowPage(PAGE_START);
}

void CMainWindow::OnShowService() {
  m_closeFlow.m_closeEnabled = false;
  ShowModalDialog(this, g_serviceDialog, m_serviceText);
  m_closeFlow.m_closeEnabled = true;
}
