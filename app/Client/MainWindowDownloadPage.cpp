// The download page: the proposed folder, the free-space check, the download and its outcome.

#include "MainWindow.h"
#include "service/MainWindowLink.h"

void CMainWindow::EnterDownloadPage() {
  m_buttonBack->SetVisible(true);
  m_buttonService->SetVisible(true);
  ShowHotListIfPage(PAGE_DOWNLOAD);
  ShowPage(PAGE_DOWNLOAD);
  m_textDiskLack->SetText("");
  m_editFolder->SetEnabled(true);
  m_buttonBrowse->SetEnabled(true);
  m_buttonDownload->SetEnabled(true);
  m_textDownloadProgress->SetText("");
  m_downloadProgress->SetValue(0);
}

void CMainWindow::OnDownloadFailed() {
  m_editFolder->SetEnabled(true);
  m_buttonBrowse->SetEnabled(true);
  m_buttonDownload->SetEnabled(true);
  m_textDownloadProgress->SetText(
      "下载失败，请退出杀毒软件、检查网络连接、检查磁盘剩余空间、选择非系统文件夹");
}
