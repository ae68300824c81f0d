#pragma once

#include <string>

// How the wizard's windows are known outside the wizard: the demo driver and the end-to-end tests find
// them by window class and title, build their layouts, and look for the service button where the wizard
// moves it. The wizard takes the same names from here, so the two cannot drift apart.
namespace wizardnames {

inline constexpr char kTitle[] = "Vellicor-安装向导";

// A window's class and the skin layout it is built from.
struct WindowName {
  const char* windowClass;
  const char* layout;
};
inline constexpr WindowName kMainWindow{"Quorvane-1-MainWindow", "MainWindow.xml"};
inline constexpr WindowName kCloseDialog{"Quorvane-1-CloseDialog", "CloseDialog.xml"};
inline constexpr WindowName kCouponDialog{"Quorvane-1-CouponDialog", "CouponDialog.xml"};
inline constexpr WindowName kServiceDialog{"Quorvane-1-ServiceDialog", "ServiceDialog.xml"};

// A place in the main window's layout, in layout units (the window at 100 %).
struct LayoutPlace {
  int x, y, width, height;
};

// While the hot list shows, the service button leaves the list's place for the one beside it: its own
// size, its top at the list's top, its right edge 20 units left of the list.
inline constexpr LayoutPlace kServiceButtonBesideHotList{510, 70, 180, 40};

// A place as the layouts' "pos" attribute writes it: "x,y,width,height".
inline std::string PosAttribute(const LayoutPlace& place) {
  return std::to_string(place.x) + "," + std::to_string(place.y) + "," + std::to_string(place.width) + "," +
         std::to_string(place.height);
}

}  // namespace wizardnames
