/*
 * Exercises GtkHostWindow directly, without layouts: each case opens a raw host window through the
 * fixture's own GtkHost with an EventRecorder that records paints, pointer, wheel, key, focus,
 * scale and close events, then drives it with xdotool and X requests and reads back the screen,
 * the recorder and the X server's window properties. Open sizes, places, sets modality and shows
 * the window, waits for its first paint and drains, so every case starts from a drawn, settled
 * window. Geometry is checked in device pixels at GDK_SCALE 1 and 2, with the expected DPI taken
 * from that variable.
 */
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "DisplayTools.h"
#include "EventRecorder.h"

namespace uigtk {
namespace {

// Default frame at (40, 60), 200 x 120 device pixels; PaintHalves splits its width at 100.
constexpr ui::Rect kFrame{40, 60, 200, 120};

// Paints an opaque rectangle; cairo takes each channel in the range 0 to 1.
void Fill(cairo_t* cr, const ui::Rect& r, double red, double green, double blue) {
  cairo_set_source_rgb(cr, red, green, blue);
  cairo_rectangle(cr, r.x, r.y, r.width, r.height);
  cairo_fill(cr);
}

// Left half red, right half blue, in the device pixels the toolkit paints in.
void PaintHalves(cairo_t* cr) {
  Fill(cr, {0, 0, 100, 120}, 1, 0, 0);
  Fill(cr, {100, 0, 100, 120}, 0, 0, 1);
}

// Only the exact string "2" means factor 2; unset or any other value gives 1.
int DesktopScaleFromEnvironment() {
  const char* scale = std::getenv("GDK_SCALE");
  return scale && std::string(scale) == "2" ? 2 : 1;
}

std::string Text(long value) {
  return std::to_string(value);
}

class GtkWindowTest : public testing::Test {
 protected:
  // Move and SetModal come before Show, so the window maps at its frame with its modality set; the
  // first paint and a drain leave no startup events for the case to see.
  std::unique_ptr<ui::GtkHostWindow> Open(EventRecorder& events, const std::string& className,
                                          ui::HostWindow* owner = nullptr, const ui::Rect& frame = kFrame,
                                          bool modal = false) {
    ui::HostWindowParams params;
    params.title = "Vellicor-安装向导";
    params.className = className;
    params.width = frame.width;
    params.height = frame.height;
    params.owner = owner;
    std::unique_ptr<ui::GtkHostWindow> window(
        static_cast<ui::GtkHostWindow*>(host_.CreateWindow(params, events).release()));
    window->Move(frame.x, frame.y);
    window->SetModal(modal);
    window->Show(true);
    EXPECT_TRUE(PumpUntil(host_, [&] { return events.paints > 0; }));
    Drain();
    return window;
  }

  // Runs xdotool with the given arguments and returns RunTool's result.
  bool Xdotool(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunTool(argv);
  }

  // Each case builds its own host; the windows are locals of the case body, so they are destroyed
  // before it.
  ui::GtkHost host_;
};

TEST_F(GtkWindowTest, PaintsInDevicePixelsAtItsFrame) {
  EventRecorder events;
  events.paint = PaintHalves;
  auto window = Open(events, "uigtk-paint");
  EXPECT_EQ(window->Frame(), kFrame);

  const auto shot = OutputDir() / ("uigtk-paint-scale" + Text(DesktopScaleFromEnvironment()) + ".png");
  EXPECT_EQ(WaitForScreenPixel(host_, shot, kFrame.x + 50, kFrame.y + 60, 0xff0000), 0xff0000);
  // Column 99 is the last red one and 100 the first blue; column 199 is the window's last and 200
  // lies outside it, where no blue may show, at either desktop scale.
  EXPECT_EQ(PixelAt(shot, kFrame.x + 99, kFrame.y + 119), 0xff0000);
  EXPECT_EQ(PixelAt(shot, kFrame.x + 100, kFrame.y), 0x0000ff);
  EXPECT_EQ(PixelAt(shot, kFrame.x + 199, kFrame.y + 119), 0x0000ff);
  EXPECT_NE(PixelAt(shot, kFrame.x + 200, kFrame.y + 60), 0x0000ff);

  // A repaint asked for a part of the window shows the new state there.
  events.paint = [](cairo_t* cr) { Fill(cr, {0, 0, 200, 120}, 0, 1, 0); };
  const int before = events.paints;
  // Only a 20 x 20 region is invalidated though the new paint covers the whole window, so the
  // check at (15, 15) lies inside that region.
  window->Invalidate({10, 10, 20, 20});
  EXPECT_TRUE(PumpUntil(host_, [&] { return events.paints > before; }));
  EXPECT_EQ(WaitForScreenPixel(host_, shot, kFrame.x + 15, kFrame.y + 15, 0x00ff00), 0x00ff00);
}

TEST_F(GtkWindowTest, ClicksArriveInDevicePixels) {
  EventRecorder events;
  auto window = Open(events, "uigtk-click");
  const std::string xid = Text(static_cast<long>(XidOf(*window)));
  // The points include both corners of the 200 x 120 frame, (0, 0) and (199, 119).
  const ui::Point points[] = {{0, 0}, {37, 23}, {150, 101}, {199, 119}};
  for (std::size_t i = 0; i < std::size(points); ++i) {
    const auto [x, y] = points[i];
    SCOPED_TRACE(Text(x) + "," + Text(y));
    ASSERT_TRUE(Xdotool({"mousemove", "--sync", "--window", xid, Text(x), Text(y), "click", "1"}));
    // Each click adds one press and one release, after the move to the point, so the i-th release
    // means the i-th press and move are in too.
    ASSERT_TRUE(PumpUntil(host_, [&] { return events.ups.size() == i + 1; }));
    EXPECT_EQ(events.downs.size(), i + 1);
    EXPECT_EQ(events.downs.back(), points[i]);
    EXPECT_EQ(events.ups.back(), points[i]);
    EXPECT_EQ(events.moves.back(), points[i]);
  }
}

TEST_F(GtkWindowTest, WheelAndLeaveArrive) {
  EventRecorder events;
  auto window = Open(events, "uigtk-wheel");
  const std::string xid = Text(static_cast<long>(XidOf(*window)));
  ASSERT_TRUE(Xdotool({"mousemove", "--sync", "--window", xid, "60", "40"}));
  // X buttons 4 and 5 are wheel up and down: two up steps give a sum of 2, then three down steps
  // give 2 - 3 = -1.
  ASSERT_TRUE(Xdotool({"click", "--repeat", "2", "4"}));
  ASSERT_TRUE(PumpUntil(host_, [&] { return events.WheelSum() == 2; }));
  ASSERT_TRUE(Xdotool({"click", "--repeat", "3", "5"}));
  EXPECT_TRUE(PumpUntil(host_, [&] { return events.WheelSum() == -1; }));
  EXPECT_TRUE(events.downs.empty()) << "wheel buttons are not presses";

  // (600, 600) is outside the window's 40..240 x 60..180, so the pointer leaves it.
  ASSERT_TRUE(Xdotool({"mousemove", "--sync", "600", "600"}));
  EXPECT_TRUE(PumpUntil(host_, [&] { return events.leaves > 0; }));
}

TEST_F(GtkWindowTest, PresentFocusesTheWindowAndKeysArrive) {
  EventRecorder events;
  auto window = Open(events, "uigtk-keys");
  window->Present({});
  // Waits until the last focus change is a gain, not just any change.
  ASSERT_TRUE(PumpUntil(host_, [&] { return !events.focusChanges.empty() && events.focusChanges.back(); }));
  ASSERT_TRUE(Xdotool({"key", "Escape", "a"}));
  ASSERT_TRUE(PumpUntil(host_, [&] { return events.keys.size() == 2; }));
  EXPECT_EQ(events.keys[0], ui::kKeyEscape);
  // Escape arrives as the toolkit's own key code, a letter as its GDK keysym.
  EXPECT_EQ(events.keys[1], unsigned{GDK_KEY_a});
}

// The second start's token goes to the window, so the desktop lets it take the focus.
TEST_F(GtkWindowTest, PresentPassesTheActivationTokenToTheWindow) {
  EventRecorder events;
  auto window = Open(events, "uigtk-token");
  EXPECT_EQ(ReadXWindow(XidOf(*window)).startupId, "");
  // Drain lets the token reach the X server before the window's startup id is read.
  window->Present("wizard-second-start_TIME4242");
  Drain();
  EXPECT_EQ(ReadXWindow(XidOf(*window)).startupId, "wizard-second-start_TIME4242");
}

// A second start presents a minimised wizard: it is raised but stays minimised.
TEST_F(GtkWindowTest, PresentLeavesAMinimisedWindowMinimised) {
  EventRecorder events;
  auto window = Open(events, "uigtk-minimised");
  // The window manager minimises it, not the toolkit, so IsMinimized must follow the desktop's
  // state.
  IconifyAsWindowManager(XidOf(*window));
  ASSERT_TRUE(PumpUntil(host_, [&] { return window->IsMinimized(); }));
  window->Present({});
  Drain();
  EXPECT_TRUE(window->IsMinimized());
  // Still unmapped after Present and a drain.
  EXPECT_FALSE(ReadXWindow(XidOf(*window)).mapped);
}

// Answers the folder chooser once it shows: its dialog is found among the toplevels and handed to `step`
// every 50 ms until `step` says it has answered, for at most 10 s, so a chooser that never shows or never
// gets there fails the test instead of hanging it.
struct ChooserAnswer {
  // Returns true once it has answered the dialog, which removes the timer.
  std::function<bool(GtkFileChooserDialog*)> step;
  std::string title;
  bool modal = false;
  GtkWindow* transientFor = nullptr;
  // Runs so far; each is 50 ms apart, so 200 is the 10 s limit.
  int ticks = 0;
};

gboolean AnswerChooser(gpointer data) {
  auto& state = *static_cast<ChooserAnswer*>(data);
  // The tick is counted before the search, so the 201st run stops without touching any dialog.
  if (++state.ticks > 200) return G_SOURCE_REMOVE;
  GList* toplevels = gtk_window_list_toplevels();
  GtkFileChooserDialog* dialog = nullptr;
  for (GList* item = toplevels; item != nullptr; item = item->next) {
    // Only mapped choosers count; if several are, the last in the list wins.
    if (GTK_IS_FILE_CHOOSER_DIALOG(item->data) && gtk_widget_get_mapped(GTK_WIDGET(item->data)))
      dialog = GTK_FILE_CHOOSER_DIALOG(item->data);
  }
  g_list_free(toplevels);
  if (dialog == nullptr) return G_SOURCE_CONTINUE;
  state.title = gtk_window_get_title(GTK_WINDOW(dialog));
  state.modal = gtk_window_get_modal(GTK_WINDOW(dialog));
  state.transientFor = gtk_window_get_transient_for(GTK_WINDOW(dialog));
  // Title, modality and parent are recorded on each tick the dialog shows, even when step asks to
  // be called again.
  return state.step(dialog) ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
}

TEST_F(GtkWindowTest, FolderChooserIsModalOnTheWindowAndGivesTheChosenFolder) {
  EventRecorder events;
  auto window = Open(events, "uigtk-chooser");
  char pattern[] = "/tmp/uigtk-chooser-XXXXXX";
  // mkdtemp rewrites the XXXXXX in place, so pattern must be a writable array and folder points
  // into it.
  const char* folder = mkdtemp(pattern);
  ASSERT_NE(folder, nullptr);

  // The chooser changes folder asynchronously: it is answered once it shows the folder asked for.
  ChooserAnswer chosen;
  // The first tick that sees the dialog asks for the folder and waits; a later tick that sees it
  // shown accepts.
  chosen.step = [&](GtkFileChooserDialog* dialog) {
    char* shown = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(dialog));
    const bool there = shown != nullptr && std::string(shown) == folder;
    g_free(shown);
    if (!there) {
      gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), folder);
      return false;
    }
    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    return true;
  };
  // The timer is added before ChooseFolder, which blocks in its own loop while the timer answers
  // it.
  g_timeout_add(50, AnswerChooser, &chosen);
  EXPECT_EQ(window->ChooseFolder("选择下载文件夹"), std::optional<std::string>(folder));
  EXPECT_EQ(chosen.title, "选择下载文件夹");
  EXPECT_TRUE(chosen.modal);
  EXPECT_EQ(chosen.transientFor, window->NativeWindow());

  ChooserAnswer cancelled;
  cancelled.step = [](GtkFileChooserDialog* dialog) {
    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
    return true;
  };
  g_timeout_add(50, AnswerChooser, &cancelled);
  EXPECT_EQ(window->ChooseFolder("选择下载文件夹"), std::nullopt);
  EXPECT_EQ(cancelled.title, "选择下载文件夹");
  // The folder is still empty, so rmdir can remove it.
  rmdir(folder);
}

TEST_F(GtkWindowTest, CloseRequestReachesTheToolkitAndTheWindowStays) {
  EventRecorder events;
  auto window = Open(events, "uigtk-close");
  SendCloseRequest(XidOf(*window));
  ASSERT_TRUE(PumpUntil(host_, [&] { return events.closeRequests == 1; }));
  Drain();
  // The search succeeds only if a visible window of that class still exists, so the request must
  // not close it.
  EXPECT_TRUE(Xdotool({"search", "--onlyvisible", "--classname", "uigtk-close"}));
}

TEST_F(GtkWindowTest, InsensitiveWindowTakesNoInput) {
  EventRecorder disabledEvents, markerEvents;
  auto disabled = Open(disabledEvents, "uigtk-disabled");
  // The marker stands beside the other window at (300, 60), not over it, so its close request is a
  // separate event.
  auto marker = Open(markerEvents, "uigtk-marker", nullptr, {300, 60, 100, 100});
  disabled->SetSensitive(false);
  const std::string xid = Text(static_cast<long>(XidOf(*disabled)));
  ASSERT_TRUE(Xdotool({"mousemove", "--sync", "--window", xid, "20", "20", "click", "1"}));
  // The close request is sent to the insensitive window too and must be dropped like the click.
  SendCloseRequest(XidOf(*disabled));
  // Events reach the process in order: once the marker has its close request, the others were handled.
  SendCloseRequest(XidOf(*marker));
  ASSERT_TRUE(PumpUntil(host_, [&] { return markerEvents.closeRequests == 1; }));
  EXPECT_TRUE(disabledEvents.downs.empty());
  EXPECT_TRUE(disabledEvents.ups.empty());
  EXPECT_EQ(disabledEvents.closeRequests, 0);

  disabled->SetSensitive(true);
  ASSERT_TRUE(Xdotool({"mousemove", "--sync", "--window", xid, "30", "30", "click", "1"}));
  ASSERT_TRUE(PumpUntil(host_, [&] { return disabledEvents.ups.size() == 1; }));
  // Only the click made after sensitivity returns arrives, at (30, 30).
  EXPECT_EQ(disabledEvents.downs, (std::vector<ui::Point>{{30, 30}}));
}

TEST_F(GtkWindowTest, NativePropertiesReachTheXServer) {
  EventRecorder ownerEvents, dialogEvents;
  auto owner = Open(ownerEvents, "uigtk-owner");
  // A modal dialog owned by the first window, at its own frame.
  auto dialog = Open(dialogEvents, "uigtk-dialog", owner.get(), {80, 100, 120, 80}, true);
  Drain();
  const XWindowFacts facts = ReadXWindow(XidOf(*dialog));
  EXPECT_EQ(facts.onScreen, (ui::Rect{80, 100, 120, 80}));
  EXPECT_EQ(facts.resName, "uigtk-dialog");
  EXPECT_EQ(facts.resClass, "uigtk-dialog");
  EXPECT_EQ(facts.title, "Vellicor-安装向导");
  EXPECT_EQ(facts.transientFor, XidOf(*owner));
  // A modal dialog of its owner, which desktops centre on the owner where they can.
  EXPECT_EQ(facts.windowTypes, std::vector<std::string>{"_NET_WM_WINDOW_TYPE_DIALOG"});
  EXPECT_NE(std::find(facts.states.begin(), facts.states.end(), "_NET_WM_STATE_MODAL"), facts.states.end());
  // Motif hints: flags, functions, decorations; decorations are given (flag 2) and are none.
  ASSERT_GE(facts.motifHints.size(), 3u);
  EXPECT_TRUE(facts.motifHints[0] & 2);
  // Decorations are given and empty, so the window manager draws no frame.
  EXPECT_EQ(facts.motifHints[2], 0);

  const XWindowFacts ownerFacts = ReadXWindow(XidOf(*owner));
  EXPECT_EQ(ownerFacts.transientFor, 0u);
  // A window without an owner is a normal window and transient for none.
  EXPECT_EQ(ownerFacts.windowTypes, std::vector<std::string>{"_NET_WM_WINDOW_TYPE_NORMAL"});
  EXPECT_EQ(std::find(ownerFacts.states.begin(), ownerFacts.states.end(), "_NET_WM_STATE_MODAL"),
            ownerFacts.states.end());
}

TEST_F(GtkWindowTest, ResizeAndMoveInDevicePixels) {
  EventRecorder events;
  auto window = Open(events, "uigtk-geometry");
  window->Resize(300, 160);
  window->Move(100, 80);
  const ui::Rect expected{100, 80, 300, 160};
  const unsigned long xid = XidOf(*window);
  // Resize and Move are both asynchronous: the case waits first for the X server, then for Frame
  // to follow.
  EXPECT_TRUE(PumpUntil(host_, [&] { return ReadXWindow(xid).onScreen == expected; }));
  EXPECT_EQ(ReadXWindow(xid).onScreen, expected);
  EXPECT_TRUE(PumpUntil(host_, [&] { return window->Frame() == expected; }));
  EXPECT_EQ(window->Frame(), expected);
}

TEST_F(GtkWindowTest, MonitorMetricsFollowTheDesktopSettings) {
  EventRecorder events;
  auto window = Open(events, "uigtk-dpi");
  const int scale = DesktopScaleFromEnvironment();
  // 96 DPI per desktop factor: 192 at GDK_SCALE 2.
  EXPECT_EQ(window->MonitorDpi(), 96 * scale);
  EXPECT_EQ(host_.PrimaryMonitorDpi(), 96 * scale);

  const ui::Rect screen = ScreenRect();
  ASSERT_FALSE(screen.Empty());
  // Both the window's and the primary work area must equal the whole screen.
  EXPECT_EQ(window->WorkArea(), screen);
  EXPECT_EQ(host_.PrimaryWorkArea(), screen);

  // The desktop's font DPI setting changes the window's DPI and tells the toolkit.
  GtkSettings* settings = gtk_settings_get_default();
  // gtk-xft-dpi is in 1024ths of a dot per inch, so 144 * 1024 is 144 DPI, 1.5 times 96, giving
  // 144 per desktop factor.
  g_object_set(settings, "gtk-xft-dpi", 144 * 1024, nullptr);
  EXPECT_TRUE(PumpUntil(host_, [&] { return events.scaleChanges > 0; }));
  EXPECT_EQ(window->MonitorDpi(), 144 * scale);
  // -1 returns to the default, and the window reads 96 per factor again at once, without pumping.
  g_object_set(settings, "gtk-xft-dpi", -1, nullptr);
  EXPECT_EQ(window->MonitorDpi(), 96 * scale);
}

}  // namespace
}  // namespace uigtk
