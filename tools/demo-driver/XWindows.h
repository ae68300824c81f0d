#pragma once

#include <string>
#include <vector>

namespace demodriver {

// What the X server holds of the top-level windows, read through Xlib on $DISPLAY.
struct XWindow {
  unsigned long id = 0;
  std::string resClass;  // WM_CLASS
  std::string title;     // _NET_WM_NAME, UTF-8
  bool viewable = false;
  int x = 0, y = 0, width = 0, height = 0;
};

// Every child of the root window that carries a WM_CLASS.
std::vector<XWindow> TopLevelWindows();
// The viewable windows of a class.
std::vector<XWindow> ViewableWindowsOfClass(const std::string& resClass);

// The window that has the keyboard focus, and moving it to the root window.
unsigned long FocusedWindow();
void FocusRoot();
unsigned long RootWindowId();

// Sets the desktop's DPI in the X resources (RESOURCE_MANAGER of the root window), where GTK reads it
// for windows started afterwards.
bool SetXftDpi(int dpi);

}  // namespace demodriver
