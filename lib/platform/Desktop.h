#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// What the wizard asks of the user's desktop. The real one goes through GIO; tests install a recorder so
// that what was asked is checked without a desktop.
class Desktop {
 public:
  virtual ~Desktop() = default;
  // Opens a web link (IsWebLink) with the user's default handler.
  virtual void OpenLink(const std::string& url) = 0;
  // Opens a folder (an absolute path) with its default handler, the file manager as a rule.
  virtual void OpenFolder(const std::string& folder) = 0;
  // Asks the file manager to show the file (an absolute path) selected in its folder; when no file
  // manager answers, opens that folder instead. Returns at once; the asking happens on its own thread.
  virtual void ShowItem(const std::string& filePath) = 0;
  // Starts the downloaded installer `fileName` of the download folder `folder` (a descriptor; `folderPath`
  // is its path). Only a regular file that the player owns and that neither group nor others may write to,
  // not reached through a link, is taken (InstallerFile); anything else does nothing. An executable file
  // gets its owner's execute bit and is started from the descriptor that was checked, without a shell, in
  // that folder, detached from the wizard; any other file is opened with its default handler.
  virtual void LaunchInstaller(int folder, const std::string& folderPath, const std::string& fileName) = 0;
};

// Opens a URI with the user's default handler for it.
using UriOpener = std::function<void(const std::string& uri)>;

// The desktop through GIO. Whatever goes to a default handler goes through `openUri`, which is
// g_app_info_launch_default_for_uri unless a test passes its own; it may be called on another thread.
std::unique_ptr<Desktop> MakeGioDesktop(UriOpener openUri = {});

// The process-wide desktop; the GIO one unless a test replaced it.
Desktop& CurrentDesktop();
void SetDesktop(std::unique_ptr<Desktop> desktop);

// True for an absolute http or https link (scheme compared without regard to case) without control
// characters or spaces.
bool IsWebLink(std::string_view url);

// The file:// URI of an absolute path; empty for a relative one.
std::string FileUri(const std::string& path);

}  // namespace platform
