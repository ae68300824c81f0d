/*
 * Picks a window's scale from the monitor DPI, then lowers it until the window fits the work area.
 */
#include "ui/DpiScale.h"

#include <algorithm>

namespace ui {
namespace {
constexpr int kMinScale = 100;
constexpr int kMaxScale = 500;
constexpr int kStep = 25;
}  // namespace

int ScaleForDpi(int dpi) {
  // Rounds to the nearest 24 dpi: 120 gives (120+12)/24 = 5 steps, 125 %; a negative dpi counts as
  // 0.
  const int steps = (std::max(dpi, 0) + 12) / 24;
  return std::clamp(steps * kStep, kMinScale, kMaxScale);
}

int ChooseScale(int dpi, Point logicalSize, const Rect& workArea) {
  int scale = ScaleForDpi(dpi);
  while (
      scale > kMinScale && !workArea.Empty() &&
      (ToDevice(logicalSize.x, scale) > workArea.width || ToDevice(logicalSize.y, scale) > workArea.height)) {
    scale -= kStep;
  }
  return scale;
}

}  // namespace ui
