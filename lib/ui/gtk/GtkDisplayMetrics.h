#pragma once

#include "ui/Geometry.h"

typedef struct _GdkMonitor GdkMonitor;
typedef struct _GdkDisplay GdkDisplay;

namespace ui {

// Dots per inch at this desktop scale factor: 96 per unit of scale, times the font DPI setting
// (gtk-xft-dpi) relative to 96 when the desktop sets one.
int DesktopDpi(int scaleFactor);

// The work area of a monitor (desktop without panels) in device pixels.
Rect DeviceWorkArea(GdkMonitor* monitor);

// The primary monitor, else the first one; null on a display without monitors.
GdkMonitor* PrimaryMonitorOf(GdkDisplay* display);

}  // namespace ui
