/*
 * Helpers for tests that run the GTK host on a real X display: pumping the main loop until a
 * condition holds or a deadline passes, running external tools, reading a window's X geometry and
 * properties, acting as the window manager would, and reading pixels from PNG files. Each Xlib
 * helper opens its own display connection and closes it before returning, so it reads the X
 * server's state rather than GDK's. WaitForScreenPixel combines them: it drains pending work,
 * takes a root screenshot with the import tool, reads one pixel, and repeats until the colour
 * appears or the bound runs out.
 */
#include "DisplayTools.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace uigtk {

// Returns the predicate's final value, so the caller can tell whether the condition or the
// deadline ended the wait.
bool PumpUntil(ui::GtkHost& host, const std::function<bool()>& pred, int boundMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
  // A heartbeat wakes the loop so the bound is checked even when nothing else happens.
  const guint heartbeat = g_timeout_add(
      5, [](gpointer) { return gboolean{G_SOURCE_CONTINUE}; }, nullptr);
  host.RunNested([&] { return pred() || std::chrono::steady_clock::now() >= deadline; });
  // The heartbeat is removed so that it does not keep waking later loops.
  g_source_remove(heartbeat);
  return pred();
}

void Drain() {
  // Syncing first makes the X server handle every request sent so far, so the events it returns
  // are there before the non-blocking iterations dispatch everything pending.
  gdk_display_sync(gdk_display_get_default());
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

bool RunTool(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  // g_spawn_sync takes a non-const, null-terminated array; the strings stay owned by argv, which
  // must outlive the call.
  for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  gint status = -1;
  GError* error = nullptr;
  const bool spawned = g_spawn_sync(nullptr, args.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr,
                                    nullptr, nullptr, &status, &error);
  if (error) g_error_free(error);
  // True only when the tool started and exited with status zero; a spawn error is freed without
  // being reported.
  return spawned && g_spawn_check_wait_status(status, nullptr);
}

unsigned long XidOf(const ui::GtkHostWindow& window) {
  return gdk_x11_window_get_xid(gtk_widget_get_window(GTK_WIDGET(window.NativeWindow())));
}

namespace {

// Reads a window property of 32-bit items; empty when it is missing.
std::vector<long> LongsProperty(Display* display, unsigned long xid, const char* name) {
  // Reads at most 64 items. Xlib hands format-32 data back as an array of C long, so the cast
  // matches even where long is 64 bits.
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<long> items;
  if (XGetWindowProperty(display, xid, XInternAtom(display, name, False), 0, 64, False, AnyPropertyType,
                         &type, &format, &count, &after, &data) == Success &&
      data && format == 32) {
    const auto* longs = reinterpret_cast<const long*>(data);
    items.assign(longs, longs + count);
  }
  if (data) XFree(data);
  return items;
}

std::string Utf8Property(Display* display, unsigned long xid, const char* name) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string text;
  // Accepts only UTF8_STRING data in 8-bit format; anything else gives an empty string.
  if (XGetWindowProperty(display, xid, XInternAtom(display, name, False), 0, 1024, False,
                         XInternAtom(display, "UTF8_STRING", False), &type, &format, &count, &after,
                         &data) == Success &&
      data && format == 8)
    text.assign(reinterpret_cast<const char*>(data), count);
  if (data) XFree(data);
  return text;
}

// The names of the atoms a window property lists.
std::vector<std::string> AtomsProperty(Display* display, unsigned long xid, const char* name) {
  std::vector<std::string> names;
  for (const long atom : LongsProperty(display, xid, name)) {
    char* atomName = XGetAtomName(display, static_cast<Atom>(atom));
    // An atom with no name becomes an empty string, so the positions still line up with the
    // property's items.
    names.push_back(atomName ? atomName : "");
    if (atomName) XFree(atomName);
  }
  return names;
}

}  // namespace

XWindowFacts ReadXWindow(unsigned long xid) {
  XWindowFacts facts;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return facts;
  Window root = 0, child = 0, transientFor = 0;
  int x = 0, y = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  // XGetGeometry gives a position relative to the parent, so the window's origin is translated
  // into root coordinates to get its place on screen.
  if (XGetGeometry(display, xid, &root, &x, &y, &width, &height, &border, &depth) &&
      XTranslateCoordinates(display, xid, root, 0, 0, &x, &y, &child))
    facts.onScreen = {x, y, static_cast<int>(width), static_cast<int>(height)};
  XClassHint hint{};
  if (XGetClassHint(display, xid, &hint)) {
    facts.resName = hint.res_name ? hint.res_name : "";
    facts.resClass = hint.res_class ? hint.res_class : "";
    XFree(hint.res_name);
    XFree(hint.res_class);
  }
  facts.title = Utf8Property(display, xid, "_NET_WM_NAME");
  // Without the hint, transientFor keeps its default.
  if (XGetTransientForHint(display, xid, &transientFor)) facts.transientFor = transientFor;
  facts.motifHints = LongsProperty(display, xid, "_MOTIF_WM_HINTS");
  facts.windowTypes = AtomsProperty(display, xid, "_NET_WM_WINDOW_TYPE");
  facts.states = AtomsProperty(display, xid, "_NET_WM_STATE");
  facts.startupId = Utf8Property(display, xid, "_NET_STARTUP_ID");
  XWindowAttributes attributes{};
  // Mapped means the attributes could be read and the map state is anything but IsUnmapped.
  facts.mapped = XGetWindowAttributes(display, xid, &attributes) && attributes.map_state != IsUnmapped;
  XCloseDisplay(display);
  return facts;
}

void IconifyAsWindowManager(unsigned long xid) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return;
  // Unmapping from another client stands in for what a window manager does when it iconifies a
  // window; closing the display flushes the request.
  XUnmapWindow(display, xid);
  XCloseDisplay(display);
}

ui::Rect ScreenRect() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return {};
  // The whole default screen, not the work area.
  const ui::Rect screen{0, 0, DisplayWidth(display, DefaultScreen(display)),
                        DisplayHeight(display, DefaultScreen(display))};
  XCloseDisplay(display);
  return screen;
}

void SendCloseRequest(unsigned long xid) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = xid;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  // The ICCCM WM_DELETE_WINDOW message, the way a window manager asks a client to close; with no
  // event mask it goes to the client that created the window.
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, xid, False, NoEventMask, &event);
  XCloseDisplay(display);
}

std::filesystem::path OutputDir() {
  const char* dir = std::getenv("WIZARD_TEST_OUTPUT");
  // An empty variable counts as unset; the default is a "uigtk" folder under the temporary
  // directory.
  std::filesystem::path path = dir && *dir ? dir : std::filesystem::temp_directory_path() / "uigtk";
  std::filesystem::create_directories(path);
  return path;
}

std::int64_t PixelAt(const std::filesystem::path& png, int x, int y) {
  // -1 when the PNG cannot be read or the point lies outside it.
  return RowAt(png, x, x + 1, y).front();
}

std::vector<std::int64_t> RowAt(const std::filesystem::path& png, int x0, int x1, int y) {
  // Every slot starts at -1, so pixels outside the image, or all of them when the PNG fails to
  // load, stay -1; x1 <= x0 gives an empty row.
  std::vector<std::int64_t> colours(static_cast<std::size_t>(std::max(x1 - x0, 0)), -1);
  cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
  if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS && y >= 0 &&
      y < cairo_image_surface_get_height(image)) {
    cairo_surface_flush(image);
    const auto* row = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(image) +
                                                             y * cairo_image_surface_get_stride(image));
    for (int x = std::max(x0, 0); x < std::min(x1, cairo_image_surface_get_width(image)); ++x)
      colours[static_cast<std::size_t>(x - x0)] = row[x] & 0xffffff;
  }
  cairo_surface_destroy(image);
  return colours;
}

std::int64_t WaitForScreenPixel(ui::GtkHost& host, const std::filesystem::path& path, int x, int y,
                                std::int64_t colour, int boundMs) {
  std::int64_t seen = -1;
  PumpUntil(
      host,
      [&] {
        Drain();
        // A failed screenshot counts as -1 and is tried again on the next pass.
        seen = RunTool({"import", "-window", "root", path.string()}) ? PixelAt(path, x, y) : -1;
        return seen == colour;
      },
      boundMs);
  // Returns the last colour seen, so a failing test can report what was on screen instead.
  return seen;
}

}  // namespace uigtk
