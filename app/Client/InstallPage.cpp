// The install page: extraction of an archive or the installer's start, and showing the downloaded file.

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>

#include "InstallPage.h"
#include "PageWorkers.h"
#include "ProgressText.h"
#include "install/ArchiveName.h"
#include "install/GameFolder.h"
#include "install/PlainFileName.h"
#include "platform/Desktop.h"

namespace {

const char kExtractionProgressPrefix[] = "解压进度";

// The downloaded file's name in the held download folder, while something has that name there. The player
// may have moved or deleted it since: then the page's buttons do nothing; whatever stands in its place is
// checked when it is opened. The offer's name is checked again here, not only when the download started:
// a late offer of the version page (its request made before the download) replaces it, and a name with a
// folder in it would otherwise name any file on the disk.
std::optional<std::string> DownloadedName(const WizardSession& session) {
  const std::string& name = session.downloadOffer.filename;
  if (!session.downloadFolder || !install::IsPlainFileName(name)) return std::nullopt;
  struct stat info {};
  if (fstatat(session.downloadFolder->fd(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
    return std::nullopt;
  return name;
}

std::string PathIn(const install::HeldFolder& folder, const std::string& name) {
  return (std::filesystem::path(folder.path()) / name).string();
}

}  // namespace

void InstallPage::FindControls(const ui::WindowImplBase& window) {
  m_page5 = window.FindControl<ui::CContainerUI>("Page5");
  m_textMessage = window.FindControl<ui::CTextUI>("TextMessage");
  m_buttonInstall = window.FindControl<ui::CButtonUI>("ButtonInstall");
  m_buttonUnArchive = window.FindControl<ui::CButtonUI>("ButtonUnArchive");
  m_buttonFolder = window.FindControl<ui::CButtonUI>("ButtonFolder");
  m_textUnArchiveProgress = window.FindControl<ui::CTextUI>("TextUnArchiveProgress");
  m_unArchiveProgress = window.FindControl<ui::CProgressUI>("UnArchiveProgress");
}

void InstallPage::Enter() {
  const bool archive = install::IsArchiveName(m_session.downloadOffer.filename);
  m_textMessage->SetText(archive ? "解压游戏前请退出杀毒软件，避免游戏被误拦截删除导致解压失败"
                                 : "安装游戏前请退出杀毒软件，避免游戏被误拦截删除导致安装失败");
  m_buttonInstall->SetVisible(!archive);
  m_buttonUnArchive->SetVisible(archive);
  m_buttonUnArchive->SetEnabled(true);
  m_buttonFolder->SetEnabled(true);
  (archive ? m_buttonUnArchive : m_buttonInstall)->SetFocus();
  m_textUnArchiveProgress->SetText("");
  m_unArchiveProgress->SetValue(0);
}

void InstallPage::OnInstall() {
  // Each click starts the installer again; the wizard does not wait for it.
  if (const std::optional<std::string> name = DownloadedName(m_session)) {
    const install::HeldFolder& folder = *m_session.downloadFolder;
    platform::CurrentDesktop().LaunchInstaller(folder.fd(), folder.path(), *name);
  }
}

void InstallPage::OnUnArchive() {
  const std::optional<std::string> name = DownloadedName(m_session);
  if (!name) return;
  m_buttonUnArchive->SetEnabled(false);
  m_buttonFolder->SetEnabled(false);
  m_textUnArchiveProgress->SetText("");
  m_unArchiveProgress->SetValue(0);
  if (!StartExtraction(m_session.downloadFolder, *name)) OnExtractionFailed();
}

void InstallPage::OnOpenFolder() {
  if (const std::optional<std::string> name = DownloadedName(m_session))
    platform::CurrentDesktop().ShowItem(PathIn(*m_session.downloadFolder, *name));
}

void InstallPage::OnExtractionProgress(int percent) {
  ShowPercent(m_textUnArchiveProgress, kExtractionProgressPrefix, m_unArchiveProgress, percent);
}

void InstallPage::OnExtractionDone() {
  m_buttonUnArchive->SetEnabled(true);
  m_buttonFolder->SetEnabled(true);
  m_buttonFolder->SetFocus();
  m_textUnArchiveProgress->SetText("解压完成，打开下载文件夹开始游戏");
  // The game's folder is named like the archive without its last extension ("game.7z.exe" gives
  // "game.7z"); it opens only when the archive brought such a folder.
  const std::string& fileName = m_session.downloadOffer.filename;
  if (!m_session.downloadFolder || !install::IsPlainFileName(fileName)) return;
  const std::optional<std::string> name = install::GameFolderName(fileName);
  if (!name) return;
  if (const std::optional<std::filesystem::path> folder =
          install::FindGameFolder(m_session.downloadFolder->path(), *name))
    platform::CurrentDesktop().OpenFolder(folder->string());
}

void InstallPage::OnExtractionFailed() {
  m_buttonUnArchive->SetEnabled(true);
  m_buttonFolder->SetEnabled(true);
  m_buttonFolder->SetFocus();
  m_textUnArchiveProgress->SetText("解压失败，请退出杀毒软件、检查磁盘剩余空间、打开下载文件夹自行解压");
}
