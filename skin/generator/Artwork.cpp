/*
 * Paints key art procedurally with cairo and pango: a gradient sky with stars and a sun, four
 * mountain ridges from back to front with haze bands between, a castle half hidden behind the
 * third ridge, a darkening vignette and a glowing title. Randomness comes from a seeded generator,
 * and each ridge has its own seed, so every run draws the same picture. Order matters: each ridge
 * covers everything drawn earlier below its outline. The sun, castle and title sit at fixed
 * coordinates, while ridges and gradients follow w and h.
 */
#include "generator/Artwork.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "generator/Drawing.h"

namespace skin {
namespace {

// A fixed-seed generator: the artwork is the same at every build.
class Random {
 public:
  explicit Random(std::uint32_t seed) : state_(seed) {}
  double Next() {
    // A linear congruential step that wraps modulo 2^32 through unsigned overflow.
    state_ = state_ * 1664525u + 1013904223u;
    // The top 24 bits divided by 2^24 give a value in [0, 1) that a double holds exactly.
    return static_cast<double>(state_ >> 8) / static_cast<double>(1u << 24);
  }

 private:
  std::uint32_t state_;
};

// Ridge heights by midpoint displacement: jagged near peaks, smooth over distance.
std::vector<double> Ridge(int points, double base, double roughness, std::uint32_t seed) {
  Random random(seed);
  // Heights are y coordinates, so larger values lie lower on screen.
  std::vector<double> heights(static_cast<std::size_t>(points), base);
  heights.front() = base + (random.Next() - 0.5) * roughness;
  heights.back() = base + (random.Next() - 0.5) * roughness;
  // Each pass halves the step and sets midpoints to their neighbours' mean plus noise scaled by
  // step / points. With 129 points the first pass sets index 64 with noise near the full
  // roughness, the next sets 32 and 96, and the last sets every odd index; clamping right covers
  // counts other than 2^n + 1.
  for (int step = points - 1; step > 1; step /= 2) {
    for (int i = step / 2; i < points - 1; i += step) {
      const int left = i - step / 2;
      const int right = std::min(i + step / 2, points - 1);
      heights[static_cast<std::size_t>(i)] =
          (heights[static_cast<std::size_t>(left)] + heights[static_cast<std::size_t>(right)]) / 2 +
          (random.Next() - 0.5) * roughness * step / points;
    }
  }
  return heights;
}

void FillRidge(cairo_t* cr, double w, double h, const std::vector<double>& ridge, const Rgba& top,
               const Rgba& bottom, double ridgeTop) {
  cairo_move_to(cr, 0, h);
  // Points are spread evenly from x 0 to w, so the ridge needs at least two of them.
  for (std::size_t i = 0; i < ridge.size(); ++i)
    cairo_line_to(cr, w * static_cast<double>(i) / static_cast<double>(ridge.size() - 1), ridge[i]);
  cairo_line_to(cr, w, h);
  cairo_close_path(cr);
  // The gradient runs from ridgeTop down to the bottom edge, independent of where the outline
  // peaks.
  FillVertical(cr, ridgeTop, h - ridgeTop, top, bottom);
  cairo_new_path(cr);
}

void Sky(cairo_t* cr, double w, double h) {
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgb(sky, 0.0, 0.04, 0.06, 0.19);
  cairo_pattern_add_color_stop_rgb(sky, 0.35, 0.16, 0.12, 0.38);
  cairo_pattern_add_color_stop_rgb(sky, 0.58, 0.62, 0.3, 0.5);
  cairo_pattern_add_color_stop_rgb(sky, 0.72, 1.0, 0.62, 0.42);
  cairo_pattern_add_color_stop_rgb(sky, 1.0, 1.0, 0.78, 0.5);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_set_source(cr, sky);
  cairo_fill(cr);
  cairo_pattern_destroy(sky);

  Random random(7);
  // Stars fall only in the top 45 %, fading with height: their opacity factor is 1 at y 0 and 0.1
  // at 0.45 h.
  for (int i = 0; i < 160; ++i) {
    const double x = random.Next() * w;
    const double y = random.Next() * h * 0.45;
    const double r = 0.4 + random.Next() * 1.1;
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    SetColor(cr, Hex(0xffffff, (0.25 + random.Next() * 0.7) * (1 - y / (h * 0.5))));
    cairo_fill(cr);
  }

  // The setting sun, a disc inside a wide warm halo.
  cairo_pattern_t* halo = cairo_pattern_create_radial(610, 250, 10, 610, 250, 260);
  cairo_pattern_add_color_stop_rgba(halo, 0, 1.0, 0.9, 0.7, 0.95);
  cairo_pattern_add_color_stop_rgba(halo, 0.25, 1.0, 0.7, 0.4, 0.45);
  cairo_pattern_add_color_stop_rgba(halo, 1, 1.0, 0.5, 0.4, 0.0);
  // Beyond radius 260 the gradient pads with its last stop, which is fully transparent, so the
  // whole-rectangle fill tints only around the sun.
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_set_source(cr, halo);
  cairo_fill(cr);
  cairo_pattern_destroy(halo);
  cairo_arc(cr, 610, 250, 34, 0, 2 * M_PI);
  SetColor(cr, Hex(0xfff1d6, 0.95));
  cairo_fill(cr);
}

void Castle(cairo_t* cr, double x, double baseY, const Rgba& stone, const Rgba& light) {
  struct Tower {
    double dx, width, height;
  };
  const Tower towers[] = {{0, 16, 70}, {22, 26, 104}, {54, 18, 82}, {78, 14, 58}};
  SetColor(cr, stone);
  // The wall spans x − 6 to x + 98; DrawGameArtwork scans exactly this width to seat the castle.
  cairo_rectangle(cr, x - 6, baseY - 40, 104, 40);
  cairo_fill(cr);
  for (const Tower& tower : towers) {
    const double left = x + tower.dx;
    const double top = baseY - tower.height;
    cairo_rectangle(cr, left, top, tower.width, tower.height);
    // Each roof overhangs its tower by 3 on either side and rises 1.3 times its width; tower and
    // roof fill together.
    cairo_move_to(cr, left - 3, top);
    cairo_line_to(cr, left + tower.width / 2, top - tower.width * 1.3);
    cairo_line_to(cr, left + tower.width + 3, top);
    cairo_close_path(cr);
    SetColor(cr, stone);
    cairo_fill(cr);
    cairo_rectangle(cr, left + tower.width / 2 - 1.5, top + 12, 3, 6);
    SetColor(cr, light);
    cairo_fill(cr);
  }
  for (int i = 0; i < 5; ++i) {
    cairo_rectangle(cr, x + 4 + i * 18, baseY - 26, 3, 5);
    SetColor(cr, light);
    cairo_fill(cr);
  }
}

void Title(cairo_t* cr, double cx, double cy) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* font = pango_font_description_from_string("Noto Serif CJK SC Bold");
  pango_font_description_set_absolute_size(font, 88 * PANGO_SCALE);
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);
  pango_layout_set_text(layout, "Vellicor", -1);
  PangoRectangle ink;
  pango_layout_get_extents(layout, &ink, nullptr);
  // The ink extents, not the logical ones, are centred on (cx, cy), so side bearings and line
  // spacing do not shift the visible text.
  const double left = cx - (ink.x + ink.width / 2.0) / PANGO_SCALE;
  const double top = cy - (ink.y + ink.height / 2.0) / PANGO_SCALE;

  cairo_move_to(cr, left, top);
  pango_cairo_layout_path(cr, layout);
  // The glyph path is copied once and appended for each of the glow, outline and fill passes.
  cairo_path_t* glyphs = cairo_copy_path(cr);
  cairo_new_path(cr);

  // The glow: ever thinner, brighter strokes of the glyph outlines.
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // Ten strokes from 32 down to 3.2 wide, each at 0.05 opacity; they overlap near the outline, so
  // the glow is strongest there and fades outward.
  for (int i = 10; i >= 1; --i) {
    cairo_append_path(cr, glyphs);
    cairo_set_line_width(cr, i * 3.2);
    SetColor(cr, Hex(0xffb347, 0.05));
    cairo_stroke(cr);
  }
  cairo_append_path(cr, glyphs);
  cairo_set_line_width(cr, 3);
  SetColor(cr, Hex(0x3a1606, 0.85));
  cairo_stroke(cr);

  // The fill covers the inner half of the dark 3-wide outline, leaving a thin rim outside the
  // glyphs.
  cairo_append_path(cr, glyphs);
  cairo_pattern_t* gold = cairo_pattern_create_linear(
      0, top + ink.y / PANGO_SCALE, 0, top + (ink.y + ink.height) / static_cast<double>(PANGO_SCALE));
  cairo_pattern_add_color_stop_rgb(gold, 0, 1.0, 0.97, 0.82);
  cairo_pattern_add_color_stop_rgb(gold, 0.5, 1.0, 0.8, 0.36);
  cairo_pattern_add_color_stop_rgb(gold, 1, 0.86, 0.48, 0.12);
  cairo_set_source(cr, gold);
  cairo_fill(cr);
  cairo_pattern_destroy(gold);
  cairo_path_destroy(glyphs);
  g_object_unref(layout);

  // Two fine rules with a diamond underline the title like an engraved plate.
  const double y = cy + 58;
  SetColor(cr, Hex(0xffd58a, 0.85));
  cairo_set_line_width(cr, 1.5);
  cairo_move_to(cr, cx - 170, y);
  cairo_line_to(cr, cx - 14, y);
  cairo_move_to(cr, cx + 14, y);
  cairo_line_to(cr, cx + 170, y);
  cairo_stroke(cr);
  cairo_move_to(cr, cx, y - 7);
  cairo_line_to(cr, cx + 7, y);
  cairo_line_to(cr, cx, y + 7);
  cairo_line_to(cr, cx - 7, y);
  cairo_close_path(cr);
  cairo_fill(cr);
}

}  // namespace

void DrawGameArtwork(cairo_t* cr, double w, double h) {
  Sky(cr, w, h);

  FillRidge(cr, w, h, Ridge(129, 292, 150, 11), Hex(0x8c6aa6, 0.9), Hex(0xd89a9a), 220);
  cairo_rectangle(cr, 0, 260, w, 80);
  FillVertical(cr, 260, 80, Hex(0xffd0a0, 0.0), Hex(0xffd0a0, 0.35));
  cairo_new_path(cr);
  FillRidge(cr, w, h, Ridge(129, 330, 170, 23), Hex(0x5a3f7e), Hex(0x8a5f88), 250);

  // The castle stands on the nearer ridge, which is drawn after it and hides its footing.
  const std::vector<double> castleRidge = Ridge(129, 372, 120, 41);
  const double castleX = 150;
  double castleBase = 0;
  // Every unit across the wall's span maps to a ridge index x / w × 128 and keeps the largest
  // height, the lowest ridge point on screen, so the castle's base reaches the ridge across its
  // whole width; the lookup stays in range only while w is at least 248.
  for (double x = castleX - 6; x <= castleX + 98; x += 1)
    castleBase = std::max(castleBase, castleRidge[static_cast<std::size_t>(x / w * 128)]);
  // Sinking it 4 more lets the ridge drawn next hide the footing.
  Castle(cr, castleX, castleBase + 4, Hex(0x2a2148), Hex(0xffc764));
  FillRidge(cr, w, h, castleRidge, Hex(0x2f2550), Hex(0x4b3563), 300);

  // A haze band rising from transparent to tinted separates the castle ridge from the darkest
  // foreground ridge.
  cairo_rectangle(cr, 0, 350, w, 60);
  FillVertical(cr, 350, 60, Hex(0xe8b4c8, 0.0), Hex(0xe8b4c8, 0.25));
  cairo_new_path(cr);
  FillRidge(cr, w, h, Ridge(65, 418, 60, 57), Hex(0x17142e), Hex(0x0c0a1c), 390);

  // A vignette pulls the eye to the middle and keeps the corner buttons readable.
  cairo_pattern_t* vignette = cairo_pattern_create_radial(w / 2, h / 2, h * 0.3, w / 2, h / 2, w * 0.65);
  cairo_pattern_add_color_stop_rgba(vignette, 0, 0, 0, 0, 0);
  cairo_pattern_add_color_stop_rgba(vignette, 1, 0.02, 0.02, 0.08, 0.55);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_set_source(cr, vignette);
  cairo_fill(cr);
  cairo_pattern_destroy(vignette);

  Title(cr, 360, 170);
}

}  // namespace skin
