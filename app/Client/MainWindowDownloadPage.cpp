// The download page: the proposed folder, the folder chooser, the free-space check, the download and
// its outcome.

#include <string>

#include "MainWindow.h"
#include "install/DownloadFolder.h"
#include "install/Downloader.h"
#include "service/MainWindowLink.h"

namespace {

const char kChooseFolderPrompt[] = "请选择下载文件夹";
const char kChooseFolderTitle[] = "选择下载文件夹";

}  // namespace

void CMainWindow::SetFolderSearch(install::FolderSearch search) {
  m_folderSearch = std::move(search);
}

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
  // A folder proposed on an earlier visit, or chosen by the player, stays.
  if (m_editFolder->GetText().empty()) {
    const std::optional<std::string> folder =
        install::SelectDefaultDownloadFolder(m_downloadOffer.size, m_folderSearch);
    m_editFolder->SetText(folder.value_or(kChooseFolderPrompt));
  }
}

void CMainWindow::OnBrowseFolder() {
  const std::string before = m_editFolder->GetText();
  if (const std::optional<std::string> chosen = ChooseFolder(kChooseFolderTitle)) {
    m_editFolder->SetText(*chosen);
  }
  // A cancelled chooser, or the folder already shown, leaves the free-space message as it was.
  if (m_editFolder->GetText() != before) m_textDiskLack->SetText("");
}

void CMainWindow::OnStartDownload() {
  const std::string folder = m_editFolder->GetText();
  // The prompt, or any text that is not a folder path, measures 0 and so asks for another folder.
  if (install::GetAvailableDiskSpace(folder) > m_downloadOffer.size) {
    m_textDiskLack->SetText("");
    m_editFolder->SetEnabled(false);
    m_buttonBrowse->SetEnabled(false);
    m_buttonDownload->SetEnabled(false);
    install::StartDownload(m_downloadOffer.dlurl, folder, m_downloadOffer.filename);
  } else {
    m_textDiskLack->SetText("磁盘剩余空间不足，确保磁盘剩余空间大于" +
                            install::FormatByteSize(m_downloadOffer.size) + "，请更换目录或清理磁盘后重试");
  }
}

void CMainWindow::OnDownloadFailed() {
  m_editFolder->SetEnabled(true);
  m_buttonBrowse->SetEnabled(true);
  m_buttonDownload->SetEnabled(true);
  m_textDownloadProgress->SetText(
      "下载失败，请退出杀毒软件、检查网络连接、检查磁盘剩余空间、选择非系统文件夹");
}
