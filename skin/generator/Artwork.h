#pragma once

#include <cairo.h>

namespace skin {

// The game's key art: a dusk landscape of layered mountains, a castle and the glowing title "Vellicor".
void DrawGameArtwork(cairo_t* cr, double w, double h);

}  // namespace skin
