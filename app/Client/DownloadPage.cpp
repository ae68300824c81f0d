// The download page: the proposed folder, the folder chooser, the free-space check, the download and
// its outcome.

#include <string>

#include "DownloadPage.h"
#include "PageWorkers.h"
#include "ProgressText.h"
#include "install/DownloadFolder.h"
#include "install/PlainFileName.h"

namespace {

const char kChooseFolderPrompt[] = "请选择下载文件夹";
const char kChooseFolderTitle[] = "选择下载文件夹";
const char kDownloadProgressPrefix[] = "下载进度";

}  // namespace

void DownloadPage::FindControls(const ui::WindowImplBase& window) {
  m_page4 = window.FindControl<ui::CContainerUI>("Page4");
  m_textDiskLack = window.FindControl<ui::CTextUI>("TextDiskLack");
  m_editFolder = window.FindControl<ui::CEditUI>("EditFolder");
  m_buttonBrowse = window.FindControl<ui::CButtonUI>("ButtonBrowse");
  m_buttonDownload = window.FindControl<ui::CButtonUI>("ButtonDownload");
  m_textDownloadProgress = window.FindControl<ui::CTextUI>("TextDownloadProgress");
  m_downloadProgress = window.FindControl<ui::CProgressUI>("DownloadProgress");
}

void DownloadPage::Enter() {
  m_textDiskLack->SetText("");
  m_editFolder->SetEnabled(true);
  m_buttonBrowse->SetEnabled(true);
  m_buttonDownload->SetEnabled(true);
  m_buttonDownload->SetFocus();
  m_textDownloadProgress->SetText("");
  m_downloadProgress->SetValue(0);
  // A folder proposed on an earlier visit, or chosen by the player, stays.
  if (m_editFolder->GetText().empty()) {
    const std::optional<std::string> folder =
        install::SelectDefaultDownloadFolder(m_session.downloadOffer.size, m_folderSearch);
    m_editFolder->SetText(folder.value_or(kChooseFolderPrompt));
  }
}

void DownloadPage::OnBrowseFolder() {
  const std::string before = m_editFolder->GetText();
  if (const std::optional<std::string> chosen = m_window.ChooseFolder(kChooseFolderTitle)) {
    m_editFolder->SetText(*chosen);
  }
  // A cancelled chooser, or the folder already shown, leaves the free-space message as it was.
  if (m_editFolder->GetText() != before) m_textDiskLack->SetText("");
}

void DownloadPage::OnStartDownload() {
  const std::string folder = m_editFolder->GetText();
  const service::DownloadOffer& offer = m_session.downloadOffer;
  // The prompt, or any text that is not a folder path, measures 0 and so asks for another folder.
  if (install::GetAvailableDiskSpace(folder) > offer.size) {
    m_textDiskLack->SetText("");
    m_editFolder->SetEnabled(false);
    m_buttonBrowse->SetEnabled(false);
    m_buttonDownload->SetEnabled(false);
    // Opened (and made) once here and held to the end: the install page finds the file where this download
    // puts it, whatever the path names by then. A folder someone else may change is refused, and a name
    // that is not a plain file name leaves no folder behind.
    m_session.downloadFolder =
        install::IsPlainFileName(offer.filename) ? install::HeldFolder::Open(folder) : nullptr;
    PrepareExtractions();
    if (!m_session.downloadFolder || !StartDownload(offer.dlurl, m_session.downloadFolder, offer.filename)) {
      OnDownloadFailed();
    }
  } else {
    m_textDiskLack->SetText("磁盘剩余空间不足，确保磁盘剩余空间大于" + install::FormatByteSize(offer.size) +
                            "，请更换目录或清理磁盘后重试");
  }
}

void DownloadPage::OnDownloadProgress(int percent) {
  ShowPercent(m_textDownloadProgress, kDownloadProgressPrefix, m_downloadProgress, percent);
}

void DownloadPage::OnDownloadFailed() {
  m_editFolder->SetEnabled(true);
  m_buttonBrowse->SetEnabled(true);
  m_buttonDownload->SetEnabled(true);
  m_textDownloadProgress->SetText(
      "下载失败，请退出杀毒软件、检查网络连接、检查磁盘剩余空间、选择非系统文件夹");
  m_window.Announce(m_textDownloadProgress->GetText());
}
