#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "WizardFixture.h"
#include "install/DownloadFolder.h"
#include "support/TempFolder.h"

namespace wizardtest {

// What the download and install pages show when the download or the extraction fails.
inline constexpr char kDownloadFailed[] =
    "下载失败，请退出杀毒软件、检查网络连接、检查磁盘剩余空间、选择非系统文件夹";
inline constexpr char kExtractionFailed[] =
    "解压失败，请退出杀毒软件、检查磁盘剩余空间、打开下载文件夹自行解压";

// The wizard walked to its download page with a free version whose file the loopback server serves, and
// a home folder of the test's own where the default download folder is proposed.
class DownloadPageTest : public WizardTest {
 protected:
  void SetUp() override;

  // A free version of `filename` (`size` bytes announced by the service) served at /files/<filename>.
  void ReachDownloadPage(const std::string& filename, std::uint64_t size);
  // ReachDownloadPage, then the download of `bytes` through the page until the install page shows.
  void ReachInstallPage(const std::string& filename, const std::string& bytes);
  // Handles the window's messages until `done` holds (within 20 s of real time).
  bool PumpUntil(const std::function<bool()>& done);

  std::string Text(const std::string& name) { return Control(name)->GetText(); }
  bool Enabled(const std::string& name) { return Control(name)->IsEnabled(); }

  std::filesystem::path DownloadFolder() const { return home_.path() / "GameDownload"; }

  support::TempFolder home_;
  // An empty mount table: the home folder is the only candidate.
  support::TempFolder tables_;
  install::FolderSearch search_;
};

}  // namespace wizardtest
