// The install page: extraction of an archive or the installer's start, and showing the downloaded file.

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <string>

#include "MainWindow.h"
#include "install/Extraction.h"
#include "platform/Desktop.h"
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

// The downloaded file, from the page's current texts, while it is there as a regular file. The player
// may have moved or deleted it since: then the page's buttons do nothing.
std::optional<std::string> CMainWindow::DownloadedFile() const {
  const std::filesystem::path file =
      std::filesystem::path(m_editFolder->GetText()) / m_downloadOffer.filename;
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
  return file.string();
}

void CMainWindow::OnInstall() {
  // Each click starts the installer again; the wizard does not wait for it.
  if (const std::optional<std::string> file = DownloadedFile()) {
    platform::CurrentDesktop().LaunchInstaller(*file, m_editFolder->GetText());
  }
}

void CMainWindow::OnUnArchive() {
  const std::optional<std::string> file = DownloadedFile();
  if (!file) return;
  m_buttonUnArchive->SetEnabled(false);
  m_buttonFolder->SetEnabled(false);
  m_textUnArchiveProgress->SetText("");
  m_unArchiveProgress->SetValue(0);
  install::StartExtraction(*file, m_editFolder->GetText());
}

void CMainWindow::OnOpenFolder() {
  if (const std::optional<std::string> file = DownloadedFile()) platform::CurrentDesktop().ShowItem(*file);
}

void CMainWindow::OnExtractionDone() {
  m_buttonUnArchive->SetEnabled(true);
  m_buttonFolder->SetEnabled(true);
  m_textUnArchiveProgress->SetText("解压完成，打开下载文件夹开始游戏");
  // The game's folder is named like the archive without its last extension ("game.7z.exe" gives
  // "game.7z"); it opens only when the archive brought such a folder.
  const std::string& name = m_downloadOffer.filename;
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return;
  const std::filesystem::path gameFolder =
      std::filesystem::path(m_editFolder->GetText()) / name.substr(0, dot);
  std::error_code error;
  if (std::filesystem::is_directory(gameFolder, error))
    platform::CurrentDesktop().OpenFolder(gameFolder.string());
}

void CMainWindow::OnExtractionFailed() {
  m_buttonUnArchive->SetEnabled(true);
  m_buttonFolder->SetEnabled(true);
  m_textUnArchiveProgress->SetText("解压失败，请退出杀毒软件、检查磁盘剩余空间、打开下载文件夹自行解压");
}
