// The download and install pages: what entering them shows.

#include <algorithm>
#include <cctype>
#include <string>

#include "MainWindow.h"
#include "service/MainWindowLink.h"

namespace {

// The name decides: an archive is extracted, anything else is run as an installer.
bool IsArchiveName(std::string name) {
  // Lowercasing first makes the match ignore case, so "Game.ZIP" is checked as "game.zip" and
  // matches ".zip".
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // An extension counts anywhere in the name, not only at its end: "game.7z.exe" is treated as an
  // archive.
  for (const char* extension : {".rar", ".zip", ".7z"}) {
    if (name.find(extension) != std::string::npos) return true;
  }
  return false;
}

}  // namespace

void CMainWindow::EnterDownloadPage() {
  g_currentPage = 4;
  m_buttonBack->SetVisible(true);
  m_buttonService->SetVisible(true);
  ShowHotListIfPage(4);
  ShowOnlyPage(4);
  // Each entry resets the page, so a second visit starts with no disk message, a 0 bar and the
  // folder, browse and download controls usable again.
  m_textDiskLack->SetText("");
  m_editFolder->SetEnabled(true);
  m_buttonBrowse->SetEnabled(true);
  m_buttonDownload->SetEnabled(true);
  m_textDownloadProgress->SetText("");
  m_downloadProgress->SetValue(0);
}

void CMainWindow::EnterInstallPage() {
  g_currentPage = 5;
  ShowHotListIfPage(5);
  ShowOnlyPage(5);
  const bool archive = IsArchiveName(m_downloadOffer.filename);
  m_textMessage->SetText(archive ? "解压游戏前请退出杀毒软件，避免游戏被误拦截删除导致解压失败"
                                 : "安装游戏前请退出杀毒软件，避免游戏被误拦截删除导致安装失败");
  // Exactly one of the install and extract buttons shows, chosen by the file name.
  m_buttonInstall->SetVisible(!archive);
  m_buttonUnArchive->SetVisible(archive);
  // OnUnArchive disables both buttons while extracting; entering the page enables them again.
  m_buttonUnArchive->SetEnabled(true);
  m_buttonFolder->SetEnabled(true);
  m_textUnArchiveProgress->SetText("");
  m_unArchiveProgress->SetValue(0);
}
