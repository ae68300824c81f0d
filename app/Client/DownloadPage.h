#pragma once

#include "Page.h"
#include "WizardSession.h"
#include "install/DownloadFolder.h"
#include "ui/WindowImplBase.h"
#include "ui/controls/ButtonUI.h"
#include "ui/controls/ContainerUI.h"
#include "ui/controls/EditUI.h"
#include "ui/controls/ProgressUI.h"
#include "ui/controls/TextUI.h"

// Page 4, download (DownloadPage.cpp): the proposed folder, the folder chooser, the free-space check, the
// download and its outcome.
class DownloadPage : public Page {
 public:
  DownloadPage(ui::WindowImplBase& window, WizardSession& session) : m_window(window), m_session(session) {}

  void FindControls(const ui::WindowImplBase& window);
  ui::CContainerUI* Container() const override { return m_page4; }
  // Where the default folder is looked for; the wizard keeps the defaults, tests point it at their own
  // mount table and home folder.
  void SetFolderSearch(install::FolderSearch search) { m_folderSearch = std::move(search); }

  // The page ready for a download, with a folder proposed.
  void Enter() override;
  void OnBrowseFolder();
  void OnStartDownload();
  void OnDownloadProgress(int percent);
  void OnDownloadFailed();

 private:
  ui::WindowImplBase& m_window;
  WizardSession& m_session;
  ui::CContainerUI* m_page4 = nullptr;
  ui::CTextUI* m_textDiskLack = nullptr;
  ui::CEditUI* m_editFolder = nullptr;
  ui::CButtonUI* m_buttonBrowse = nullptr;
  ui::CButtonUI* m_buttonDownload = nullptr;
  ui::CTextUI* m_textDownloadProgress = nullptr;
  ui::CProgressUI* m_downloadProgress = nullptr;
  install::FolderSearch m_folderSearch;
};
