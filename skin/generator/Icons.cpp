/*
 * Draws vector icons on a cairo context, scaling every coordinate from one size argument so the
 * shapes keep their proportions. Most take a centre point; DrawGameEmblem takes its top-left
 * corner and DrawGlyphBadge a radius. Each shape's path is filled or stroked as soon as it is
 * built, and parts drawn later paint over earlier ones. Line icons go through Stroke for round
 * caps and joins. The colour, width, cap and join that a call sets remain on the context
 * afterwards.
 */
#include "generator/Icons.h"

#include <cmath>

namespace skin {
namespace {

// Sets width, round caps and round joins, then strokes and clears the path; none of these settings
// is restored afterwards.
void Stroke(cairo_t* cr, double width, const Rgba& color) {
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  SetColor(cr, color);
  cairo_stroke(cr);
}

}  // namespace

void DrawArrowLeft(cairo_t* cr, double cx, double cy, double size, const Rgba& color) {
  // h is half the size, so coordinates given as fractions of h stay inside the size square.
  const double h = size / 2;
  // The shaft spans ±0.8h. Each head stroke runs 0.65h across and 0.65h down to the tip, so the
  // two meet at a right angle.
  cairo_move_to(cr, cx + h * 0.8, cy);
  cairo_line_to(cr, cx - h * 0.8, cy);
  cairo_move_to(cr, cx - h * 0.15, cy - h * 0.65);
  cairo_line_to(cr, cx - h * 0.8, cy);
  cairo_line_to(cr, cx - h * 0.15, cy + h * 0.65);
  Stroke(cr, size * 0.12, color);
}

void DrawHeadset(cairo_t* cr, double cx, double cy, double size, const Rgba& color) {
  const double r = size * 0.36;
  // The band is the upper half circle, from angle π to 2π, with radius 0.36 × size.
  cairo_arc(cr, cx, cy + size * 0.02, r, M_PI, 2 * M_PI);
  Stroke(cr, size * 0.09, color);
  SetColor(cr, color);
  // Both cups are 0.2 × size wide and sit astride the band ends at cx ± r; their two paths go into
  // one fill.
  RoundedRect(cr, cx - r - size * 0.07, cy - size * 0.02, size * 0.2, size * 0.3, size * 0.06);
  RoundedRect(cr, cx + r - size * 0.13, cy - size * 0.02, size * 0.2, size * 0.3, size * 0.06);
  cairo_fill(cr);
  // The boom curves from the right cup's bottom towards the centre and ends at the dot drawn below
  // it.
  cairo_move_to(cr, cx + r, cy + size * 0.28);
  cairo_curve_to(cr, cx + r, cy + size * 0.42, cx + size * 0.2, cy + size * 0.44, cx + size * 0.05,
                 cy + size * 0.44);
  Stroke(cr, size * 0.07, color);
  cairo_arc(cr, cx, cy + size * 0.44, size * 0.06, 0, 2 * M_PI);
  SetColor(cr, color);
  cairo_fill(cr);
}

void DrawDash(cairo_t* cr, double cx, double cy, double size, const Rgba& color) {
  // A horizontal bar 0.6 × size long.
  cairo_move_to(cr, cx - size * 0.3, cy);
  cairo_line_to(cr, cx + size * 0.3, cy);
  Stroke(cr, size * 0.08, color);
}

// Each diagonal spans the full square; with round caps the ends reach lineWidth / 2 beyond it.
void DrawCross(cairo_t* cr, double cx, double cy, double size, double lineWidth, const Rgba& color) {
  const double h = size / 2;
  cairo_move_to(cr, cx - h, cy - h);
  cairo_line_to(cr, cx + h, cy + h);
  cairo_move_to(cr, cx + h, cy - h);
  cairo_line_to(cr, cx - h, cy + h);
  Stroke(cr, lineWidth, color);
}

void DrawTick(cairo_t* cr, double cx, double cy, double size, double lineWidth, const Rgba& color) {
  const double h = size / 2;
  // Short arm from the left down to (−0.25h, 0.7h), then a long arm up to (h, −0.6h).
  cairo_move_to(cr, cx - h, cy + h * 0.05);
  cairo_line_to(cr, cx - h * 0.25, cy + h * 0.7);
  cairo_line_to(cr, cx + h, cy - h * 0.6);
  Stroke(cr, lineWidth, color);
}

void DrawChevron(cairo_t* cr, double cx, double cy, double size, bool up, const Rgba& color) {
  const double h = size / 2;
  // The sign of dy flips the shape: up true puts the apex at cy − 0.5h and the ends at cy + 0.5h,
  // so it points up.
  const double dy = up ? -h * 0.5 : h * 0.5;
  cairo_move_to(cr, cx - h, cy - dy);
  cairo_line_to(cr, cx, cy + dy);
  cairo_line_to(cr, cx + h, cy - dy);
  Stroke(cr, size * 0.16, color);
}

void DrawListIcon(cairo_t* cr, double cx, double cy, double size, const Rgba& color) {
  // Three rows at −0.3, 0 and +0.3 × size from cy, each a filled dot followed by a stroked line.
  for (int i = -1; i <= 1; ++i) {
    const double y = cy + i * size * 0.3;
    cairo_arc(cr, cx - size * 0.38, y, size * 0.07, 0, 2 * M_PI);
    SetColor(cr, color);
    cairo_fill(cr);
    cairo_move_to(cr, cx - size * 0.18, y);
    cairo_line_to(cr, cx + size * 0.45, y);
    Stroke(cr, size * 0.1, color);
  }
}

void DrawDownloadIcon(cairo_t* cr, double cx, double cy, double size, const Rgba& color) {
  const double h = size / 2;
  // The shaft runs from −0.85h to 0.35h, the head meets at 0.4h and the base line sits at 0.85h,
  // all in one stroke.
  cairo_move_to(cr, cx, cy - h * 0.85);
  cairo_line_to(cr, cx, cy + h * 0.35);
  cairo_move_to(cr, cx - h * 0.5, cy - h * 0.1);
  cairo_line_to(cr, cx, cy + h * 0.4);
  cairo_line_to(cr, cx + h * 0.5, cy - h * 0.1);
  cairo_move_to(cr, cx - h * 0.8, cy + h * 0.85);
  cairo_line_to(cr, cx + h * 0.8, cy + h * 0.85);
  Stroke(cr, size * 0.12, color);
}

void DrawFlame(cairo_t* cr, double cx, double cy, double size) {
  const double h = size / 2;
  // Traces one closed flame outline about (cx, cy) at the given scale, with its tip at (cx +
  // 0.15h·scale, cy − h·scale); lean moves only the control point just before the tip.
  auto flame = [&](double scale, double lean) {
    cairo_move_to(cr, cx, cy + h * scale);
    cairo_curve_to(cr, cx - h * 0.9 * scale, cy + h * scale, cx - h * 0.95 * scale, cy - h * 0.1 * scale,
                   cx - h * 0.35 * scale, cy - h * 0.45 * scale);
    cairo_curve_to(cr, cx - h * 0.3 * scale, cy - h * 0.15 * scale, cx - h * 0.1 * scale,
                   cy - h * 0.1 * scale, cx - h * 0.05 * scale, cy - h * 0.2 * scale);
    cairo_curve_to(cr, cx + h * 0.05 * scale, cy - h * 0.6 * scale, cx + h * (0.1 + lean) * scale,
                   cy - h * 0.85 * scale, cx + h * 0.15 * scale, cy - h * scale);
    cairo_curve_to(cr, cx + h * 0.75 * scale, cy - h * 0.55 * scale, cx + h * 0.95 * scale,
                   cy + h * 0.2 * scale, cx + h * 0.7 * scale, cy + h * 0.6 * scale);
    cairo_curve_to(cr, cx + h * 0.5 * scale, cy + h * 0.9 * scale, cx + h * 0.25 * scale, cy + h * scale, cx,
                   cy + h * scale);
    cairo_close_path(cr);
  };
  // The gradient covers the outer flame's full height in absolute y.
  cairo_pattern_t* outer = cairo_pattern_create_linear(0, cy - h, 0, cy + h);
  cairo_pattern_add_color_stop_rgb(outer, 0, 1.0, 0.78, 0.2);
  cairo_pattern_add_color_stop_rgb(outer, 1, 0.93, 0.26, 0.1);
  flame(1.0, 0.1);
  cairo_set_source(cr, outer);
  cairo_fill(cr);
  cairo_pattern_destroy(outer);
  cairo_save(cr);
  // The translate lowers the inner flame so its base at cy + 0.55h + 0.32h = cy + 0.87h sits just
  // inside the outer base at cy + h; restore removes it.
  cairo_translate(cr, 0, h * 0.32);
  flame(0.55, 0.0);
  SetColor(cr, Hex(0xffe28a));
  cairo_fill(cr);
  cairo_restore(cr);
}

void DrawFolder(cairo_t* cr, double cx, double cy, double size, const Rgba& back, const Rgba& front) {
  const double w = size * 0.84;
  const double h = size * 0.66;
  const double x = cx - w / 2;
  const double y = cy - h / 2;
  // Tab first, then the back panel overlapping it from 0.14h. The front panel from 0.3h covers the
  // back's lower part and leaves a strip of back colour above it; for size 20 the folder is 16.8
  // by 13.2.
  RoundedRect(cr, x, y, w * 0.42, h * 0.3, size * 0.05);
  SetColor(cr, back);
  cairo_fill(cr);
  RoundedRect(cr, x, y + h * 0.14, w, h * 0.86, size * 0.06);
  SetColor(cr, back);
  cairo_fill(cr);
  RoundedRect(cr, x, y + h * 0.3, w, h * 0.7, size * 0.06);
  SetColor(cr, front);
  cairo_fill(cr);
}

void DrawExclamation(cairo_t* cr, double cx, double cy, double size, const Rgba& color) {
  const double h = size / 2;
  cairo_move_to(cr, cx, cy - h);
  cairo_line_to(cr, cx, cy + h * 0.35);
  cairo_set_line_width(cr, size * 0.16);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  SetColor(cr, color);
  cairo_stroke(cr);
  // The bar's round end reaches 0.35h + 0.16h = 0.51h and the dot's top is at 0.85h − 0.2h =
  // 0.65h, which leaves a gap of 0.14h.
  cairo_arc(cr, cx, cy + h * 0.85, size * 0.1, 0, 2 * M_PI);
  cairo_fill(cr);
}

void DrawGameEmblem(cairo_t* cr, double x, double y, double size) {
  RoundedRect(cr, x, y, size, size, size * 0.24);
  // The body gradient runs diagonally from the top-left corner to the bottom-right.
  cairo_pattern_t* body = cairo_pattern_create_linear(x, y, x + size, y + size);
  cairo_pattern_add_color_stop_rgb(body, 0, 0.16, 0.36, 0.86);
  cairo_pattern_add_color_stop_rgb(body, 1, 0.36, 0.16, 0.62);
  cairo_set_source(cr, body);
  cairo_fill(cr);
  cairo_pattern_destroy(body);
  // A light sweep across the upper half gives the jewel its depth.
  RoundedRect(cr, x + size * 0.08, y + size * 0.06, size * 0.84, size * 0.42, size * 0.18);
  SetColor(cr, Hex(0xffffff, 0.18));
  cairo_fill(cr);
  // The crest is a V from (0.24, 0.26) down to (0.5, 0.78) and back up to (0.76, 0.26), in
  // fractions of size from the top-left.
  cairo_move_to(cr, x + size * 0.24, y + size * 0.26);
  cairo_line_to(cr, x + size * 0.5, y + size * 0.78);
  cairo_line_to(cr, x + size * 0.76, y + size * 0.26);
  cairo_set_line_width(cr, size * 0.13);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  SetColor(cr, Hex(0xffc24a));
  cairo_stroke(cr);
  cairo_arc(cr, x + size * 0.5, y + size * 0.2, size * 0.07, 0, 2 * M_PI);
  SetColor(cr, Hex(0xffffff));
  cairo_fill(cr);
}

void DrawGlyphBadge(cairo_t* cr, double cx, double cy, double radius, const Rgba& fill, const char* glyph) {
  cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
  SetColor(cr, fill);
  cairo_fill(cr);
  TextStyle style;
  // The glyph is 1.25 × radius tall, 12.5 for radius 10, and DrawText centres it in the circle's
  // bounding square using the default family.
  style.pixels = radius * 1.25;
  style.weight = 700;
  style.color = Hex(0xffffff);
  DrawText(cr, glyph, style, cx - radius, cy - radius, radius * 2, radius * 2);
}

}  // namespace skin
