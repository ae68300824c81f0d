#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ui/gtk/GtkHost.h"
#include "ui/gtk/GtkHostWindow.h"

namespace uigtk {

// Runs the host's loop until pred holds or boundMs of real time have passed; returns pred().
bool PumpUntil(ui::GtkHost& host, const std::function<bool()>& pred, int boundMs = 5000);

// Handles every event that is already waiting, after a round trip to the X server.
void Drain();

// Runs a program found on PATH with these arguments, without a shell; true when it exits with 0.
bool RunTool(const std::vector<std::string>& argv);

// The X window id of a host window, as xdotool and Xlib name it.
unsigned long XidOf(const ui::GtkHostWindow& window);

// What the X server holds of a window: its geometry on the screen and the properties a window manager reads.
struct XWindowFacts {
  ui::Rect onScreen;
  std::string resName;  // WM_CLASS
  std::string resClass;
  std::string title;  // _NET_WM_NAME, UTF-8
  unsigned long transientFor = 0;
  std::vector<std::string> windowTypes;  // _NET_WM_WINDOW_TYPE, as atom names
  std::vector<std::string> states;       // _NET_WM_STATE, as atom names
  std::vector<long> motifHints;          // _MOTIF_WM_HINTS: flags, functions, decorations, ...
  bool mapped = false;
  std::string startupId;  // _NET_STARTUP_ID
};
XWindowFacts ReadXWindow(unsigned long xid);

// Minimises a window the way a window manager does (the test display has none): unmaps it.
void IconifyAsWindowManager(unsigned long xid);

// The size of the X screen.
ui::Rect ScreenRect();

// Sends the window manager's close request (WM_DELETE_WINDOW) to a window, as a window manager does.
void SendCloseRequest(unsigned long xid);

// The folder for screenshots: WIZARD_TEST_OUTPUT, else a temporary folder.
std::filesystem::path OutputDir();

// Colour 0xRRGGBB of a screen pixel in a screenshot of the whole screen saved as PNG; -1 when unreadable.
std::int64_t PixelAt(const std::filesystem::path& png, int x, int y);
// The colours of the pixels from x0 to x1 (not included) on row y, the screenshot read once.
std::vector<std::int64_t> RowAt(const std::filesystem::path& png, int x0, int x1, int y);

// Takes a screenshot of the root window with ImageMagick's import until the pixel has the colour, at
// most boundMs; the last screenshot stays at path. Returns the pixel's last colour.
std::int64_t WaitForScreenPixel(ui::GtkHost& host, const std::filesystem::path& path, int x, int y,
                                std::int64_t colour, int boundMs = 5000);

}  // namespace uigtk
