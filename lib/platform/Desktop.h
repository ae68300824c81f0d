#pragma once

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
};

// The process-wide desktop; the GIO one unless a test replaced it.
Desktop& CurrentDesktop();
void SetDesktop(std::unique_ptr<Desktop> desktop);

// True for an absolute http or https link (scheme compared without regard to case) without control
// characters or spaces.
bool IsWebLink(std::string_view url);

}  // namespace platform
