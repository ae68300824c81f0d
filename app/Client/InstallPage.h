#pragma once

#include <string>

#include "Page.h"
#include "WizardSession.h"
#include "ui/WindowImplBase.h"
#include "ui/controls/ButtonUI.h"
#include "ui/controls/ContainerUI.h"
#include "ui/controls/ProgressUI.h"
#include "ui/controls/TextUI.h"

// Page 5, install (InstallPage.cpp): extraction of an archive or the installer's start, and showing the
// downloaded file: the session's offered file in the folder of its download.
class InstallPage : public Page {
 public:
  explicit InstallPage(const WizardSession& session) : m_session(session) {}

  void FindControls(const ui::WindowImplBase& window);
  ui::CContainerUI* Container() const override { return m_page5; }
  // The message and the button for an archive or an installer.
  void Enter() override;
  void OnInstall();
  void OnUnArchive();
  void OnOpenFolder();
  void OnExtractionProgress(int percent);
  void OnExtractionDone();
  void OnExtractionFailed();
  // What the page says now, for the window to have spoken: its message, and the extraction's progress or
  // outcome.
  const std::string& MessageText() const { return m_textMessage->GetText(); }
  const std::string& ExtractionText() const { return m_textUnArchiveProgress->GetText(); }

 private:
  const WizardSession& m_session;
  ui::CContainerUI* m_page5 = nullptr;
  ui::CTextUI* m_textMessage = nullptr;
  ui::CButtonUI* m_buttonInstall = nullptr;
  ui::CButtonUI* m_buttonUnArchive = nullptr;
  ui::CButtonUI* m_buttonFolder = nullptr;
  ui::CTextUI* m_textUnArchiveProgress = nullptr;
  ui::CProgressUI* m_unArchiveProgress = nullptr;
};
