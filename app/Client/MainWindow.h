#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "CloseFlow.h"
#include "DownloadPage.h"
#include "InstallPage.h"
#include "PaymentPage.h"
#include "StartPage.h"
#include "VersionPage.h"
#include "install/DownloadFolder.h"
#include "service/MainWindowLink.h"
#include "service/ResultRecords.h"
#include "ui/WindowImplBase.h"
#include "ui/controls/ButtonUI.h"
#include "ui/controls/ContainerUI.h"
#include "ui/controls/VerticalLayoutUI.h"

// The wizard's only top-level window. Five page containers share the lower part of the window; exactly
// one is visible and g_currentPage says which. Each page owns its controls and state (its header beside
// its MainWindow…Page.cpp); the window keeps what lies around the pages (the game picture, the back and
// service buttons, the hot list with the catalogue's values) and routes clicks, messages and timers to
// the page they belong to.
class CMainWindow : public ui::WindowImplBase {
 public:
  CMainWindow() = default;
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
  friend struct StartPage;
  friend struct VersionPage;
  friend struct PaymentPage;
  friend struct DownloadPage;
  friend struct InstallPage;
  friend struct CloseFlow;

  void FindControls();
  // Shows `page` alone and makes it the current page (MainWindow.cpp holds the table of moves).
  void ShowPage(WizardPage page);

  // Routers: each message, timer and click handed to its page.
  void OnWorkerMessage(unsigned message, std::intptr_t lParam);
  void OnTimer(unsigned id);
  void OnBack();
  void OnShowService();

  // The hot list beside the pages (MainWindowHotList.cpp).
  void KeepCatalogueValues(const service::CatalogueResult& catalogue);
  void RebuildHotList(const std::vector<service::HotItem>& hotlist);
  void ShowHotListIfPage(WizardPage page);
  void ShowHotList();
  void OpenHotLink(ui::CControlUI* entry);
  // After a change of scale: the hot list's scroll position in proportion to the new scale. True when
  // there was a scroll bar to adjust.
  bool KeepHotListPlace();

  ui::CContainerUI* m_gameWindow = nullptr;
  ui::CButtonUI* m_gameImage = nullptr;
  ui::CButtonUI* m_buttonBack = nullptr;
  ui::CButtonUI* m_buttonService = nullptr;
  ui::CVerticalLayoutUI* m_hotList = nullptr;
  // The catalogue's kept values.
  std::int32_t m_vip = 0;
  std::int32_t m_hotPage = 0;
  std::string m_serviceText;
  std::string m_couponText;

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
