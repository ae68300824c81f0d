// The install page: extraction of an archive or the installer's start, and showing the downloaded file.

#include <algorithm>
#include <cctype>
#include <string>

#include "MainWindow.h"
#include "service/MainWindowLink.h"

namespace {

// The name decides: an archive is extracted, anything else is run as an installer.
bool IsArchiveName(std::string name) {
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const char* extension : {".rar", ".zip", ".7z"}) {
    if (name.find(extension) != std::string::npos) return true;
  }
  return false;
}

}  // namespace

void CMainWindow::EnterInstallPage() {
  ShowHotListIfPage(PAGE_INSTALL);
  ShowPage(PAGE_INSTALL);
  const bool archive = IsArchiveName(m_downloadOffer.filename);
  m_textMessage->SetText(archive ? "解压游戏前请退出杀毒软件，避免游戏被误拦截删除导致解压失败"
                                 : "安装游戏前请退出杀毒软件，避免游戏被误拦截删除导致安装失败");
  m_buttonInstall->SetVisible(!archive);
  m_buttonUnArchive->SetVisible(archive);
  m_buttonUnArchive->SetEnabled(true);
  m_buttonFolder->SetEnabled(true);
  m_textUnArchiveProgress->SetText("");
  m_unArchiveProgress->SetValue(0);
}

void CMainWindow::OnExtractionDone() {
  m_buttonUnArchive->SetEnabled(true);
  m_buttonFolder->SetEnabled(true);
  m_textUnArchiveProgress->SetText("解压完成，打开下载文件夹开始游戏");
}

void CMainWindow::OnExtractionFailed() {
  m_buttonUnArchive->SetEnabled(true);
  m_buttonFolder->SetEnabled(true);
  m_textUnArchiveProgress->SetText("解压失败，请退出杀毒软件、检查磁盘剩余空间、打开下载文件夹自行解压");
}
