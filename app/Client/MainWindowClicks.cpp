// Clicks on the main window, dispatched by the clicked control's name.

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
      OnCloseRequest();
    } else if (name == "ButtonBack") {
      OnBack();
    } else if (name == "ButtonService") {
      OnShowService();
    } else if (name == "ButtonHot") {
      OpenHotLink(msg.pSender);
    } else if (name == "ButtonRefresh") {
      OnRefresh();
    } else if (name == "ButtonInit") {
      OnInit();
    } else if (name == "ButtonRetry") {
      OnRetry();
    } else if (name == "ButtonPayTimeout" || name == "ButtonPayFailure") {
      RequestVersionAgain();
    } else if (name == "ButtonBrowse") {
      OnBrowseFolder();
    } else if (name == "ButtonDownload") {
      OnStartDownload();
    } else if (name == "ButtonInstall") {
      OnInstall();
    } else if (name == "ButtonUnArchive") {
      OnUnArchive();
    } else if (name == "ButtonFolder") {
      OnOpenFolder();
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
  m_closeEnabled = false;
  ShowModalDialog(this, g_serviceDialog, m_serviceText);
  m_closeEnabled = true;
}
