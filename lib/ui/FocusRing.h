#pragma once

#include "ui/Geometry.h"

namespace ui {

class Painter;

// The keyboard focus ring: two lines of one layout unit each just inside the control's rectangle, a dark
// one outside and a light one inside, so that it shows on light and dark skin alike.
void PaintFocusRing(Painter& painter, const Rect& rect);

}  // namespace ui
