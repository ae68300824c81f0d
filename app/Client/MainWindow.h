#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "install/DownloadFolder.h"
#include "service/MainWindowLink.h"
#include "service/ResultRecords.h"
#include "ui/WindowImplBase.h"
#include "ui/controls/ButtonUI.h"
#include "ui/controls/ComboUI.h"
#include "ui/controls/ContainerUI.h"
#include "ui/controls/EditUI.h"
#include "ui/controls/LoadingUI.h"
#include "ui/controls/ProgressUI.h"
#include "ui/controls/TextUI.h"
#include "ui/controls/VerticalLayoutUI.h"

// Outcome of the latest version request; only the initialisation animation reads it.
enum VersionState : std::int32_t {
  VERSION_PENDING = 0,
  VERSION_PAYMENT = 1,
  VERSION_FREE = 2,
  VERSION_FAILED = 3,
};

// The wizard's only top-level window and the owner of all wizard state. Five page containers share the
// lower part of the window; exactly one is visible and g_currentPage says which.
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
  void FindControls();
  // Shows `page` alone and makes it the current page (MainWindow.cpp holds the table of moves).
  void ShowPage(WizardPage page);

  // Messages, timers and clicks, each handed to its page.
  void OnWorkerMessage(unsigned message, std::intptr_t lParam);
  void OnTimer(unsigned id);
  void OnBack();
  void OnShowService();
  void OnCloseRequest();
  // After a change of scale: the hot list's scroll position in proportion to the new scale. True when
  // there was a scroll bar to adjust.
  bool KeepHotListPlace();
  void ShowPercent(ui::CTextUI* text, const char* prefix, ui::CProgressUI* bar, int percent);

  // Page 1, start (MainWindowStartPage.cpp).
  void ApplyCatalogue(const service::CatalogueResult& catalogue, bool versionsArrived);
  void RebuildHotList(const std::vector<service::HotItem>& hotlist);
  void FillVersionList(const std::vector<service::VersionItem>& versions);
  void ShowHotListIfPage(WizardPage page);
  void ShowHotList();
  void OpenHotLink(ui::CControlUI* entry);
  void OnRefresh();

  // Page 2, version (MainWindowVersionPage.cpp).
  void OnInit();
  void OnRetry();
  void OnInitProgressTick();
  void OnVersionPayment(const service::PaymentOffer& offer);
  void OnVersionFree(const service::DownloadOffer& offer);
  void RequestVersionAgain();
  void StartSelectedVersionRequest();

  // Page 3, payment (MainWindowPaymentPage.cpp).
  void EnterPaymentPage();
  void ShowPaymentOffer();
  void OnPaymentPollTick();
  void OnPaymentPaid(const service::DownloadOffer& offer);
  void OnPaidDelayTick();
  // The order timed out or failed: polling stops and, on the page, `result` shows.
  void OnPaymentClosed(ui::CButtonUI* result);
  void ShowPaymentResult(ui::CButtonUI* shown);

  // Page 4, download (MainWindowDownloadPage.cpp).
  void EnterDownloadPage();
  void OnBrowseFolder();
  void OnStartDownload();
  void OnDownloadFailed();

  // Page 5, install (MainWindowInstallPage.cpp).
  void EnterInstallPage();
  std::optional<std::string> DownloadedFile() const;
  void OnInstall();
  void OnUnArchive();
  void OnOpenFolder();
  void OnExtractionDone();
  void OnExtractionFailed();

  // Controls, found once in InitWindow and kept for the window's life.
  ui::CContainerUI* m_gameWindow = nullptr;
  ui::CButtonUI* m_gameImage = nullptr;
  ui::CButtonUI* m_buttonBack = nullptr;
  ui::CButtonUI* m_buttonService = nullptr;
  ui::CVerticalLayoutUI* m_hotList = nullptr;
  ui::CContainerUI* m_page1 = nullptr;
  ui::CComboUI* m_versionList = nullptr;
  ui::CButtonUI* m_loadingText = nullptr;
  ui::CLoadingUI* m_loading = nullptr;
  ui::CButtonUI* m_buttonInit = nullptr;
  ui::CButtonUI* m_buttonRefresh = nullptr;
  ui::CContainerUI* m_page2 = nullptr;
  ui::CTextUI* m_textInitProgress = nullptr;
  ui::CProgressUI* m_initProgress = nullptr;
  std::int32_t m_initTicks = 0;
  ui::CButtonUI* m_buttonRetry = nullptr;
  ui::CContainerUI* m_page3 = nullptr;
  ui::CTextUI* m_textDesc[4] = {};
  ui::CButtonUI* m_payQrcode = nullptr;
  ui::CButtonUI* m_buttonPaySuccess = nullptr;
  ui::CButtonUI* m_buttonPayTimeout = nullptr;
  ui::CButtonUI* m_buttonPayFailure = nullptr;
  ui::CContainerUI* m_page4 = nullptr;
  ui::CTextUI* m_textDiskLack = nullptr;
  ui::CEditUI* m_editFolder = nullptr;
  ui::CButtonUI* m_buttonBrowse = nullptr;
  ui::CButtonUI* m_buttonDownload = nullptr;
  ui::CTextUI* m_textDownloadProgress = nullptr;
  ui::CProgressUI* m_downloadProgress = nullptr;
  ui::CContainerUI* m_page5 = nullptr;
  ui::CTextUI* m_textMessage = nullptr;
  ui::CButtonUI* m_buttonInstall = nullptr;
  ui::CButtonUI* m_buttonUnArchive = nullptr;
  ui::CButtonUI* m_buttonFolder = nullptr;
  ui::CTextUI* m_textUnArchiveProgress = nullptr;
  ui::CProgressUI* m_unArchiveProgress = nullptr;
  ui::CContainerUI* m_mask = nullptr;

  // Wizard state.
  std::int32_t m_vip = 0;
  std::int32_t m_hotPage = 0;
  std::string m_serviceText;
  std::string m_couponText;
  std::int32_t m_versionState = VERSION_PENDING;
  service::PaymentOffer m_paymentOffer;
  service::DownloadOffer m_downloadOffer;
  install::FolderSearch m_folderSearch;
  bool m_paymentShown = false;
  bool m_unpaid = true;
  std::int32_t m_couponAccepted = 0;
  bool m_closeEnabled = true;
};

// The one main window, set by the shell while the window object exists. UI thread only: workers reach the
// window through its channel (service/MainWindowLink.h), never through this pointer.
extern CMainWindow* g_mainWindow;
