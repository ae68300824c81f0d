/*
 * Reads and changes X server state for the demo driver through Xlib. Each public function opens
 * its own connection to the default display, and DisplayPtr closes it when the function returns,
 * so calls share no state and a missing display gives an empty list, zero or false.
 * TopLevelWindows reads each child of the root that has a WM_CLASS, with its UTF-8 title and
 * geometry, and ViewableWindowsOfClass filters that list. The focus functions and SetXftDpi act on
 * the root window and call XSync so the server has the request before the connection closes.
 */
#include "XWindows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>
#include <string>

namespace demodriver {
namespace {

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

DisplayPtr Open() {
  return DisplayPtr(XOpenDisplay(nullptr));
}

// Asks for at most 1024 32-bit units of _NET_WM_NAME, so up to 4096 bytes; an absent property or
// one of another type or format gives an empty title.
std::string Utf8Title(Display* display, Window window) {
  const Atom name = XInternAtom(display, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string title;
  if (XGetWindowProperty(display, window, name, 0, 1024, False, utf8, &type, &format, &count, &after,
                         &data) == Success &&
      data != nullptr) {
    // For format 8, `count` is the number of bytes, so the title is taken with its exact length
    // and does not rely on a terminator.
    if (type == utf8 && format == 8) title.assign(reinterpret_cast<char*>(data), count);
    XFree(data);
  }
  return title;
}

}  // namespace

std::vector<XWindow> TopLevelWindows() {
  std::vector<XWindow> out;
  DisplayPtr display = Open();
  if (!display) return out;
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  // A failed query returns the empty list, the same as having no display.
  if (!XQueryTree(display.get(), DefaultRootWindow(display.get()), &root, &parent, &children, &count))
    return out;
  for (unsigned int i = 0; i < count; ++i) {
    XClassHint hint{};
    // Windows without WM_CLASS are skipped; both hint strings are freed even though only the class
    // is kept.
    if (!XGetClassHint(display.get(), children[i], &hint)) continue;
    XWindow window;
    window.id = children[i];
    if (hint.res_class != nullptr) window.resClass = hint.res_class;
    XFree(hint.res_name);
    XFree(hint.res_class);
    window.title = Utf8Title(display.get(), children[i]);
    XWindowAttributes attributes{};
    // If the attributes cannot be read, the window is still listed but stays not viewable, with
    // zero geometry.
    if (XGetWindowAttributes(display.get(), children[i], &attributes)) {
      window.viewable = attributes.map_state == IsViewable;
      window.x = attributes.x;
      window.y = attributes.y;
      window.width = attributes.width;
      window.height = attributes.height;
    }
    out.push_back(window);
  }
  if (children != nullptr) XFree(children);
  return out;
}

std::vector<XWindow> ViewableWindowsOfClass(const std::string& resClass) {
  std::vector<XWindow> out;
  for (const XWindow& window : TopLevelWindows()) {
    if (window.viewable && window.resClass == resClass) out.push_back(window);
  }
  return out;
}

unsigned long FocusedWindow() {
  DisplayPtr display = Open();
  if (!display) return 0;
  Window focus = 0;
  int revert = 0;
  // The result can also be one of Xlib's special focus values, such as None, rather than a real
  // window.
  XGetInputFocus(display.get(), &focus, &revert);
  return focus;
}

void FocusRoot() {
  DisplayPtr display = Open();
  if (!display) return;
  // XSync makes sure the focus change is done before the connection closes.
  XSetInputFocus(display.get(), DefaultRootWindow(display.get()), RevertToNone, CurrentTime);
  XSync(display.get(), False);
}

unsigned long RootWindowId() {
  DisplayPtr display = Open();
  return display ? DefaultRootWindow(display.get()) : 0;
}

bool SetXftDpi(int dpi) {
  DisplayPtr display = Open();
  if (!display) return false;
  const std::string resources = "Xft.dpi: " + std::to_string(dpi) + "\n";
  // PropModeReplace replaces the whole RESOURCE_MANAGER text, so any other resources held there
  // are lost; for dpi 144 the property becomes "Xft.dpi: 144\n", 13 bytes.
  XChangeProperty(display.get(), DefaultRootWindow(display.get()), XA_RESOURCE_MANAGER, XA_STRING, 8,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(resources.data()),
                  static_cast<int>(resources.size()));
  XSync(display.get(), False);
  return true;
}

}  // namespace demodriver
