#pragma once

#include <cairo.h>

#include "generator/Drawing.h"

namespace skin {

// Line icons, centred on (cx, cy) and fitting a square of side `size`.
void DrawArrowLeft(cairo_t* cr, double cx, double cy, double size, const Rgba& color);
void DrawHeadset(cairo_t* cr, double cx, double cy, double size, const Rgba& color);
void DrawDash(cairo_t* cr, double cx, double cy, double size, const Rgba& color);
void DrawCross(cairo_t* cr, double cx, double cy, double size, double lineWidth, const Rgba& color);
void DrawTick(cairo_t* cr, double cx, double cy, double size, double lineWidth, const Rgba& color);
void DrawChevron(cairo_t* cr, double cx, double cy, double size, bool up, const Rgba& color);
void DrawListIcon(cairo_t* cr, double cx, double cy, double size, const Rgba& color);
void DrawDownloadIcon(cairo_t* cr, double cx, double cy, double size, const Rgba& color);

// Filled icons.
void DrawFlame(cairo_t* cr, double cx, double cy, double size);
void DrawFolder(cairo_t* cr, double cx, double cy, double size, const Rgba& back, const Rgba& front);
void DrawExclamation(cairo_t* cr, double cx, double cy, double size, const Rgba& color);
// The game's emblem: a jewel-like rounded square with a stylised "V" crest.
void DrawGameEmblem(cairo_t* cr, double x, double y, double size);
// A round badge with one glyph, used for the two payment services.
void DrawGlyphBadge(cairo_t* cr, double cx, double cy, double radius, const Rgba& fill, const char* glyph);

}  // namespace skin
