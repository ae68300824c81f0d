/*
 * Turns GDK's display settings into device-pixel figures: a DPI from the font setting and the
 * scale factor, a monitor's work area scaled up from logical pixels, and a choice of monitor that
 * falls back to the first.
 */
#include "ui/gtk/GtkDisplayMetrics.h"

#include <gtk/gtk.h>

namespace ui {

int DesktopDpi(int scaleFactor) {
  constexpr int kBaseDpi = 96;
  int xftDpi = -1;  // 1024ths of a dot per inch; -1 when the desktop sets nothing
  if (GtkSettings* settings = gtk_settings_get_default())
    g_object_get(settings, "gtk-xft-dpi", &xftDpi, nullptr);
  // A scale below 1 counts as 1, so the result is never zero or negative.
  if (scaleFactor < 1) scaleFactor = 1;
  if (xftDpi <= 0) return kBaseDpi * scaleFactor;
  // The font setting is in 1024ths, and adding 512 rounds to the nearest dot: 98304 (96 DPI) at
  // scale 2 gives (196608 + 512) / 1024 = 192.
  return static_cast<int>((static_cast<long long>(xftDpi) * scaleFactor + 512) / 1024);
}

Rect DeviceWorkArea(GdkMonitor* monitor) {
  if (!monitor) return {};
  GdkRectangle area{};
  gdk_monitor_get_workarea(monitor, &area);
  const int scale = gdk_monitor_get_scale_factor(monitor);
  // GDK reports the area in logical pixels: 1920x1080 at scale 2 becomes 3840x2160.
  return {area.x * scale, area.y * scale, area.width * scale, area.height * scale};
}

GdkMonitor* PrimaryMonitorOf(GdkDisplay* display) {
  if (!display) return nullptr;
  if (GdkMonitor* primary = gdk_display_get_primary_monitor(display)) return primary;
  return gdk_display_get_n_monitors(display) > 0 ? gdk_display_get_monitor(display, 0) : nullptr;
}

}  // namespace ui
