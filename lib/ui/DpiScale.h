#pragma once

#include "ui/Geometry.h"

namespace ui {

// The scale (percent, 100 to 500 in steps of 25) for a monitor's DPI rounded to 24-dpi steps:
// 96 -> 100, 120 -> 125, 144 -> 150.
int ScaleForDpi(int dpi);

// ScaleForDpi, lowered in 25 % steps while a window of logicalSize (100 %) would not fit the work area.
int ChooseScale(int dpi, Point logicalSize, const Rect& workArea);

// A logical length at scale, in device pixels.
inline int ToDevice(int logical, int scale) {
  return logical * scale / 100;
}

}  // namespace ui
