#pragma once

#include "install/DownloadFolder.h"
#include "service/ResultRecords.h"
#include "ui/WindowImplBase.h"
#include "ui/controls/ButtonUI.h"
#include "ui/controls/ContainerUI.h"
#include "ui/controls/EditUI.h"
#include "ui/controls/ProgressUI.h"
#include "ui/controls/TextUI.h"

class CMainWindow;

// Page 4, download (MainWindowDownloadPage.cpp): the proposed folder, the folder chooser, the free-space
// check, the download and its outcome.
struct DownloadPage {
  void FindControls(const ui::WindowImplBase& window);
  void EnterDownloadPage(CMainWindow& window);
  void OnBrowseFolder(CMainWindow& window);
  void OnStartDownload();
  void OnDownloadProgress(int percent);
  void OnDownloadFailed();

  ui::CContainerUI* m_page4 = nullptr;
  ui::CTextUI* m_textDiskLack = nullptr;
  ui::CEditUI* m_editFolder = nullptr;
  ui::CButtonUI* m_buttonBrowse = nullptr;
  ui::CButtonUI* m_buttonDownload = nullptr;
  ui::CTextUI* m_textDownloadProgress = nullptr;
  ui::CProgressUI* m_downloadProgress = nullptr;
  // The latest offer of a free or paid version: what is downloaded, and then installed.
  service::DownloadOffer m_downloadOffer;
  install::FolderSearch m_folderSearch;
};
