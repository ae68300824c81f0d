#pragma once

#include <optional>
#include <string>

#include "ui/WindowImplBase.h"
#include "ui/controls/ButtonUI.h"
#include "ui/controls/ContainerUI.h"
#include "ui/controls/ProgressUI.h"
#include "ui/controls/TextUI.h"

class CMainWindow;
struct DownloadPage;

// Page 5, install (MainWindowInstallPage.cpp): extraction of an archive or the installer's start, and
// showing the downloaded file. The file is the download page's: its offer's name in its folder.
struct InstallPage {
  void FindControls(const ui::WindowImplBase& window);
  void EnterInstallPage(CMainWindow& window, const DownloadPage& download);
  void OnInstall(const DownloadPage& download);
  void OnUnArchive(const DownloadPage& download);
  void OnOpenFolder(const DownloadPage& download);
  void OnExtractionProgress(int percent);
  void OnExtractionDone(const DownloadPage& download);
  void OnExtractionFailed();

  ui::CContainerUI* m_page5 = nullptr;
  ui::CTextUI* m_textMessage = nullptr;
  ui::CButtonUI* m_buttonInstall = nullptr;
  ui::CButtonUI* m_buttonUnArchive = nullptr;
  ui::CButtonUI* m_buttonFolder = nullptr;
  ui::CTextUI* m_textUnArchiveProgress = nullptr;
  ui::CProgressUI* m_unArchiveProgress = nullptr;
};
