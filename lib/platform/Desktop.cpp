/*
 * Serves desktop requests through a process-wide Desktop that is built lazily on GIO and can be
 * replaced with SetDesktop. Every URI meant for a default handler passes through the stored
 * UriOpener. ShowItem asks the file manager on a detached worker and falls back to opening the
 * folder. LaunchInstaller starts a checked executable from its own descriptor and opens any other
 * file by its URI.
 */
#include "platform/Desktop.h"

#include <gio/gio.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>

#include "platform/DetachedWorkers.h"
#include "platform/FileManager.h"
#include "platform/InstallerLaunch.h"

namespace platform {
namespace {

void LaunchDefaultHandler(const std::string& uri) {
  g_app_info_launch_default_for_uri(uri.c_str(), nullptr, nullptr);
}

class GioDesktop : public Desktop {
 public:
  explicit GioDesktop(UriOpener openUri) : openUri_(std::move(openUri)) {}

  void OpenLink(const std::string& url) override { openUri_(url); }

  void OpenFolder(const std::string& folder) override {
    const std::string uri = FileUri(folder);
    if (!uri.empty()) openUri_(uri);
  }

  void ShowItem(const std::string& filePath) override {
    const std::string fileUri = FileUri(filePath);
    const std::string folderUri = FileUri(std::filesystem::path(filePath).parent_path().string());
    if (fileUri.empty() || folderUri.empty()) return;
    // A file manager that the bus has to start first may take seconds to answer: the UI thread does not
    // wait for it.
    const bool started = StartDetached([fileUri, folderUri, openUri = openUri_] {
      // The worker keeps its own copies of both URIs and of the opener; when no file manager
      // answers, it opens the folder itself.
      if (!ShowInFileManager(fileUri)) openUri(folderUri);
    });
    // With no thread, the folder is opened here at once and the file manager is never asked.
    if (!started) openUri_(folderUri);
  }

  void LaunchInstaller(int folder, const std::string& folderPath, const std::string& fileName) override {
    const std::string filePath = (std::filesystem::path(folderPath) / fileName).string();
    const std::optional<InstallerFile> installer = InstallerFile::Open(folder, fileName, filePath);
    if (!installer) return;
    if (installer->IsExecutableImage()) {
      installer->AddOwnerExecute();
      installer->StartDetached(folder);
      return;
    }
    const std::string uri = FileUri(filePath);
    if (!uri.empty()) openUri_(uri);
  }

 private:
  UriOpener openUri_;
};

std::unique_ptr<Desktop>& Slot() {
  // A function-local static built once on first use, so even SetDesktop first constructs the GIO
  // desktop and then replaces it.
  static std::unique_ptr<Desktop> desktop = MakeGioDesktop();
  return desktop;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(),
                    [](char lower, char c) { return std::tolower(static_cast<unsigned char>(c)) == lower; });
}

}  // namespace

std::unique_ptr<Desktop> MakeGioDesktop(UriOpener openUri) {
  return std::make_unique<GioDesktop>(openUri ? std::move(openUri) : UriOpener(LaunchDefaultHandler));
}

Desktop& CurrentDesktop() {
  // A reference kept from here dangles once SetDesktop replaces the object.
  return *Slot();
}

void SetDesktop(std::unique_ptr<Desktop> desktop) {
  Slot() = std::move(desktop);
}

bool IsWebLink(std::string_view url) {
  const std::string_view rest = StartsWithNoCase(url, "http://")    ? url.substr(7)
                                : StartsWithNoCase(url, "https://") ? url.substr(8)
                                                                    : std::string_view();
  if (rest.empty() || rest.front() == '/') return false;
  return std::none_of(url.begin(), url.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte <= 0x20 || byte == 0x7f;
  });
}

std::string FileUri(const std::string& path) {
  gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  // Null for a relative path; the string GLib returns is copied and then freed here.
  if (uri == nullptr) return {};
  std::string result(uri);
  g_free(uri);
  return result;
}

}  // namespace platform
