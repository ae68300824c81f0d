/*
 * Supplies the low-level painting helpers the skin painters build on: colour construction and
 * blending, rounded-rectangle paths, gradient fills, a layered shadow and Pango text. The path
 * helpers only add to the current cairo path, so the caller chooses whether to fill or stroke it.
 * FillVertical keeps the path for a following outline, while FillHorizontal consumes it.
 * MeasureText and DrawText both build their layout through MakeLayout, so a measured width matches
 * the drawn width for the same string and style.
 */
#include "generator/Drawing.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

namespace skin {

// Each 8-bit channel is scaled to 0..1; 0xff8000 gives r 1.0, g about 0.502 and b 0, with alpha
// passed through unchanged.
Rgba Hex(std::uint32_t rgb, double alpha) {
  return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, alpha};
}

// Linear interpolation of all four channels: t 0 yields a, t 1 yields b, and t 0.85 moves 85 % of
// the way to b. t is not clamped.
Rgba Mix(const Rgba& a, const Rgba& b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

void SetColor(cairo_t* cr, const Rgba& color) {
  cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a);
}

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double radius) {
  // The radius is clamped to half the shorter side so the corner arcs never overlap; w 20, h 8 and
  // radius 6 use 4, which gives a pill.
  const double r = std::min({radius, w / 2, h / 2});
  // A fresh sub-path keeps this outline from joining a point already on the path, so several
  // shapes can share one fill, as the coupon ticket's notches do.
  cairo_new_sub_path(cr);
  // Corners are traced clockwise from the top-right, a quarter turn each, and cairo adds the
  // straight edges between the arcs.
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void FillVertical(cairo_t* cr, double y, double h, const Rgba& top, const Rgba& bottom) {
  cairo_pattern_t* pattern = cairo_pattern_create_linear(0, y, 0, y + h);
  cairo_pattern_add_color_stop_rgba(pattern, 0, top.r, top.g, top.b, top.a);
  cairo_pattern_add_color_stop_rgba(pattern, 1, bottom.r, bottom.g, bottom.b, bottom.a);
  cairo_set_source(cr, pattern);
  // Preserving the path lets the caller stroke the same outline next.
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(pattern);
}

void FillHorizontal(cairo_t* cr, double x, double w, const Rgba& left, const Rgba& right) {
  cairo_pattern_t* pattern = cairo_pattern_create_linear(x, 0, x + w, 0);
  cairo_pattern_add_color_stop_rgba(pattern, 0, left.r, left.g, left.b, left.a);
  cairo_pattern_add_color_stop_rgba(pattern, 1, right.r, right.g, right.b, right.a);
  cairo_set_source(cr, pattern);
  cairo_fill(cr);
  cairo_pattern_destroy(pattern);
}

void SoftShadow(cairo_t* cr, double x, double y, double w, double h, double radius, double spread,
                const Rgba& color) {
  // Each ring adds a little opacity towards the panel; the sum falls off smoothly like a blur.
  constexpr int kRings = 24;
  cairo_save(cr);
  for (int i = 0; i < kRings; ++i) {
    // t runs from 0 to 23/24; the first ring grows by the full spread and each later ring shrinks
    // towards the panel.
    const double t = static_cast<double>(i) / kRings;
    const double grow = spread * (1.0 - t);
    // Smoothstep 3t²−2t³: opacity rises slowly at the rim and faster near the panel; at t 0.5 fade
    // is 0.5.
    const double fade = t * t * (3 - 2 * t);
    RoundedRect(cr, x - grow, y - grow, w + 2 * grow, h + 2 * grow, radius + grow);
    // Alpha per ring is color.a × (0.25 + fade) × 1.6 / 24; for alpha 0.45 the outer ring gets
    // 0.0075, while the area at the panel lies under all 24 rings and accumulates them.
    SetColor(cr, {color.r, color.g, color.b, color.a * (0.25 + fade) / kRings * 1.6});
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

namespace {

// The caller owns the returned layout and must release it with g_object_unref.
PangoLayout* MakeLayout(cairo_t* cr, const std::string& text, const TextStyle& style) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoContext* context = pango_layout_get_context(layout);
  // Unhinted metrics keep the text in proportion at every scale.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  pango_cairo_context_set_font_options(context, options);
  cairo_font_options_destroy(options);
  pango_context_set_language(context, pango_language_from_string("zh-cn"));
  // The layout has to be told that its context changed before it uses the new font options.
  pango_layout_context_changed(layout);

  PangoFontDescription* font = pango_font_description_new();
  pango_font_description_set_family(font, style.family.c_str());
  // Absolute size is in device units, so 14 pixels means 14 units in the already scaled context.
  pango_font_description_set_absolute_size(font, style.pixels * PANGO_SCALE);
  // The weight is cast straight to PangoWeight, so TextStyle.weight must use Pango's numeric
  // scale.
  pango_font_description_set_weight(font, static_cast<PangoWeight>(style.weight));
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);

  PangoAttrList* attributes = pango_attr_list_new();
  pango_attr_list_insert(attributes, pango_attr_language_new(pango_language_from_string("zh-cn")));
  pango_layout_set_attributes(layout, attributes);
  pango_attr_list_unref(attributes);
  pango_layout_set_text(layout, text.c_str(), -1);
  return layout;
}

}  // namespace

double MeasureText(cairo_t* cr, const std::string& text, const TextStyle& style) {
  PangoLayout* layout = MakeLayout(cr, text, style);
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  g_object_unref(layout);
  return static_cast<double>(logical.width) / PANGO_SCALE;
}

double DrawText(cairo_t* cr, const std::string& text, const TextStyle& style, double x, double y, double w,
                double h) {
  PangoLayout* layout = MakeLayout(cr, text, style);
  PangoRectangle ink;
  PangoRectangle logical;
  pango_layout_get_extents(layout, &ink, &logical);
  const double width = static_cast<double>(logical.width) / PANGO_SCALE;
  // Centre on the ink box vertically: CJK fonts carry tall ascents that would push the text down.
  const double inkTop = static_cast<double>(ink.y) / PANGO_SCALE;
  const double inkHeight = static_cast<double>(ink.height) / PANGO_SCALE;
  double left = x;
  // Alignment uses the logical width: with w 100 and width 60, centre starts at x + 20 and right
  // at x + 40; left ignores w.
  if (style.align == Align::kCenter) left = x + (w - width) / 2;
  if (style.align == Align::kRight) left = x + w - width;
  cairo_save(cr);
  // Subtracting ink.y centres the glyphs rather than the layout box: with h 40, ink height 14 and
  // ink top 5, the origin lands at y + 8 and the ink spans y + 13 to y + 27.
  cairo_move_to(cr, left, y + (h - inkHeight) / 2 - inkTop);
  SetColor(cr, style.color);
  pango_cairo_show_layout(cr, layout);
  cairo_restore(cr);
  g_object_unref(layout);
  return width;
}

}  // namespace skin
