// A window of the toolkit built from a layout with a few images, on the GTK host, ending at its first
// painted frame.
#include <gtk/gtk.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "FirstFrameHost.h"
#include "ui/Resources.h"
#include "ui/WindowImplBase.h"

namespace {

class StartupWindow : public ui::WindowImplBase {
 public:
  std::string GetWindowClassName() const override { return "Bench-Startup"; }
  std::string GetSkinFile() override { return "Startup.xml"; }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bench_startup_toolkit SKIN.zip\n");
    return 2;
  }
  std::ifstream file(argv[1], std::ios::binary);
  const std::string zip{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (zip.empty()) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  ui::SetHost(std::make_unique<bench::FirstFrameHost>());
  ui::SetResourceZip(zip.data(), zip.size());
  StartupWindow window;
  if (!window.Create(nullptr, "Bench")) return 1;
  window.CenterWindow();
  ui::MessageLoop();
  gdk_display_sync(gdk_display_get_default());
  std::puts("first frame");
  return 0;
}
