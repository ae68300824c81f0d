#include "platform/Desktop.h"

#include <gio/gio.h>

#include <algorithm>
#include <cctype>

namespace platform {
namespace {

class GioDesktop : public Desktop {
 public:
  void OpenLink(const std::string& url) override {
    g_app_info_launch_default_for_uri(url.c_str(), nullptr, nullptr);
  }
};

std::unique_ptr<Desktop>& Slot() {
  static std::unique_ptr<Desktop> desktop = std::make_unique<GioDesktop>();
  return desktop;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(),
                    [](char lower, char c) { return std::tolower(static_cast<unsigned char>(c)) == lower; });
}

}  // namespace

Desktop& CurrentDesktop() {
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

}  // namespace platform
