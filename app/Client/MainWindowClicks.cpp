// Clicks on the main window, dispatched by the clicked control's name.

#include <charconv>
#include <string>

#include "Dialogs.h"
#include "MainWindow.h"
#include "WizardTimers.h"
#include "service/CatalogueRequest.h"
#include "service/MainWindowLink.h"
#include "service/VersionRequest.h"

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
    }
  }
  WindowImplBase::Notify(msg);
}

void CMainWindow::OnBack() {
  g_currentPage = 1;
  m_buttonBack->SetVisible(false);
  m_buttonService->SetVisible(false);
  ShowOnlyPage(1);
}

void CMainWindow::OnShowService() {
  m_closeEnabled = false;
  ShowModalDialog(this, g_serviceDialog, m_serviceText);
  m_closeEnabled = true;
}

void CMainWindow::OnRefresh() {
  m_buttonRefresh->SetVisible(false);
  m_loadingText->SetVisible(true);
  m_loading->Start();
  m_loading->SetVisible(true);
  service::StartCatalogueRequest();
}

void CMainWindow::OnInit() {
  g_currentPage = 2;
  ShowHotListIfPage(2);
  ShowOnlyPage(2);
  m_textInitProgress->SetVisible(true);
  m_initProgress->SetValue(0);
  m_initTicks = 0;
  m_buttonRetry->SetVisible(false);
  m_versionState = VERSION_PENDING;
  SetTimer(TIMER_INIT_PROGRESS, kInitProgressPeriodMs);
  StartSelectedVersionRequest();
}

void CMainWindow::OnRetry() {
  m_buttonRetry->SetVisible(false);
  m_textInitProgress->SetVisible(true);
  m_initProgress->SetValue(0);
  m_initTicks = 0;
  m_versionState = VERSION_PENDING;
  SetTimer(TIMER_INIT_PROGRESS, kInitProgressPeriodMs);
  StartSelectedVersionRequest();
}

void CMainWindow::RequestVersionAgain() {
  StartSelectedVersionRequest();
}

// The version is read from the combo at the moment of the click: its item's user data holds the id.
void CMainWindow::StartSelectedVersionRequest() {
  ui::CControlUI* item = m_versionList->GetItemAt(m_versionList->GetCurSel());
  if (item == nullptr) return;
  const std::string& text = item->GetUserData();
  std::int32_t versionId = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), versionId);
  if (error != std::errc() || end != text.data() + text.size()) return;
  service::StartVersionRequest(versionId, m_couponAccepted);
}
