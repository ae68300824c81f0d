// The GTK host on a real Wayland compositor (weston, headless): what the process's windows tell the
// compositor, read from the client side of the protocol as libwayland prints it (WAYLAND_DEBUG).
#include <atk/atk.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "DisplayTools.h"
#include "EventRecorder.h"
#include "WestonSession.h"

namespace uigtk {
namespace {

constexpr char kMainClass[] = "uigtk-wayland-main";
constexpr char kDialogClass[] = "uigtk-wayland-dialog";

// What the process asked of one xdg_toplevel, by its object id.
struct Toplevel {
  std::string id;
  std::string appId;
  std::string parent;  // the id of the toplevel it was made transient for
};

// The toplevels that were given an application id, in that order, with the parents they were given.
std::vector<Toplevel> ToplevelsIn(const std::string& log) {
  static const std::regex appId(R"re(-> xdg_toplevel@(\d+)\.set_app_id\("([^"]*)"\))re");
  static const std::regex parent(R"re(-> xdg_toplevel@(\d+)\.set_parent\(xdg_toplevel@(\d+)\))re");
  std::vector<Toplevel> toplevels;
  for (std::sregex_iterator m(log.begin(), log.end(), appId), end; m != end; ++m)
    toplevels.push_back({(*m)[1], (*m)[2], ""});
  for (std::sregex_iterator m(log.begin(), log.end(), parent), end; m != end; ++m) {
    for (Toplevel& toplevel : toplevels) {
      if (toplevel.id == (*m)[1]) toplevel.parent = (*m)[2];
    }
  }
  return toplevels;
}

class GtkWaylandTest : public testing::Test {
 protected:
  // GTK connects once per process, and libwayland reads WAYLAND_DEBUG when it connects: the compositor
  // and the environment come first.
  static void SetUpTestSuite() {
    weston_ = WestonSession::Start(OutputDir() / "uigtk-weston.log", std::chrono::seconds(20), failure_);
    if (!weston_) return;
    setenv("XDG_RUNTIME_DIR", weston_->RuntimeDir().c_str(), 1);
    setenv("WAYLAND_DISPLAY", weston_->Socket().c_str(), 1);
    setenv("GDK_BACKEND", "wayland", 1);
    setenv("WAYLAND_DEBUG", "client", 1);
    setenv("NO_AT_BRIDGE", "1", 1);
    unsetenv("DISPLAY");
    // libwayland prints the protocol on the standard error.
    protocolLog_ = OutputDir() / "uigtk-wayland-protocol.log";
    const int fd = open(protocolLog_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) {
      dup2(fd, STDERR_FILENO);
      close(fd);
    }
    host_ = new ui::GtkHost;
  }
  static void TearDownTestSuite() {
    delete host_;
    host_ = nullptr;
    weston_.reset();
  }
  void SetUp() override { ASSERT_NE(weston_, nullptr) << failure_; }

  static std::string ProtocolLog() {
    std::ifstream in(protocolLog_);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::unique_ptr<ui::GtkHostWindow> Open(EventRecorder& events, const char* className,
                                          ui::HostWindow* owner = nullptr) {
    ui::HostWindowParams params;
    params.title = className;
    params.className = className;
    params.width = 200;
    params.height = 120;
    params.owner = owner;
    std::unique_ptr<ui::GtkHostWindow> window(
        static_cast<ui::GtkHostWindow*>(host_->CreateWindow(params, events).release()));
    window->SetModal(owner != nullptr);
    window->Show(true);
    EXPECT_TRUE(PumpUntil(
        *host_, [&] { return events.paints > 0; }, 10000))
        << className << " never drew";
    return window;
  }

  static inline std::unique_ptr<WestonSession> weston_;
  static inline std::string failure_;
  static inline std::filesystem::path protocolLog_;
  static inline ui::GtkHost* host_ = nullptr;
};

// The desktop groups a process's windows by application id and AT-SPI names the application by the
// program name: a dialog takes the top-level window's, and is transient for it.
TEST_F(GtkWaylandTest, ADialogHasItsOwnersApplicationIdAndParent) {
  EventRecorder mainEvents, dialogEvents;
  auto main = Open(mainEvents, kMainClass);
  auto dialog = Open(dialogEvents, kDialogClass, main.get());
  ASSERT_TRUE(PumpUntil(
      *host_, [] { return ToplevelsIn(ProtocolLog()).size() >= 2; }, 10000))
      << "no two toplevels with an application id in " << protocolLog_;
  const std::vector<Toplevel> toplevels = ToplevelsIn(ProtocolLog());
  ASSERT_EQ(toplevels.size(), 2u);
  EXPECT_EQ(toplevels[0].appId, kMainClass);
  EXPECT_EQ(toplevels[1].appId, kMainClass) << "the dialog is another application to the desktop";
  EXPECT_EQ(toplevels[0].parent, "");
  EXPECT_EQ(toplevels[1].parent, toplevels[0].id);
  EXPECT_STREQ(g_get_prgname(), kMainClass);
  EXPECT_STREQ(atk_object_get_name(atk_get_root()), kMainClass) << "the name AT-SPI gives the application";
  EXPECT_TRUE(gtk_window_get_modal(dialog->NativeWindow()));
}

}  // namespace
}  // namespace uigtk
