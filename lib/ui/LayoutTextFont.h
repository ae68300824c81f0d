#pragma once

#include "ui/LayoutFont.h"

typedef struct _PangoLayout PangoLayout;

namespace ui {

// Gives a Pango layout the layout font: its family, then the fallback that this system has, at its pixel
// size and weight, in Chinese.
void SetLayoutTextFont(PangoLayout* layout, const LayoutFont& font);

}  // namespace ui
