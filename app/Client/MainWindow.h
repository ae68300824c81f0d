#pragma once

#include <cstdint>
#include <string>

#include "CloseFlow.h"
#include "DownloadPage.h"
#include "HotList.h"
#include "InstallPage.h"
#include "Navigation.h"
#include "PaymentPage.h"
#include "StartPage.h"
#include "VersionPage.h"
#include "WizardSession.h"
#include "install/DownloadFolder.h"
#include "ui/WindowImplBase.h"
#include "ui/controls/ButtonUI.h"
#include "ui/controls/ContainerUI.h"

// The wizard's only top-level window. Five page containers share the lower part of the window; exactly
// one is visible and g_currentPage says which (Navigation). Each page owns its controls and state and
// shares only the session; the window owns both, keeps the game picture, and routes clicks, messages and
// timers to the page they belong to.
class CMainWindow : public ui::WindowImplBase {
 public:
  CMainWindow();
  ~CMainWindow() override;

  std::string GetWindowClassName() const override;
  std::string GetSkinFile() override;
  void InitWindow() override;
  std::intptr_t HandleCustomMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam,
                                    bool& handled) override;
  void Notify(ui::TNotifyUI& msg) override;

  // Where the default download folder is looked for; the wizard keeps the defaults, tests point it at
  // their own mount table and home folder.
  void SetFolderSearch(install::FolderSearch search);

 private:
  // Routers: each message, timer and click handed to its page.
  void OnWorkerMessage(unsigned message, std::intptr_t lParam);
  void OnTimer(unsigned id);
  void OnCatalogue(const service::CatalogueResult& catalogue, bool versionsArrived);
  void OnShowService();
  void OnCloseRequest(bool systemClose);

  WizardSession m_session;
  HotList m_hotList;
  Navigation m_navigation;
  StartPage m_startPage;
  VersionPage m_versionPage;
  PaymentPage m_paymentPage;
  DownloadPage m_downloadPage;
  InstallPage m_installPage;
  CloseFlow m_closeFlow;
};

// The one main window, set by the shell while the window object exists. UI thread only: workers reach the
// window through its channel (service/MainWindowLink.h), never through this pointer.
extern CMainWindow* g_mainWindow;
