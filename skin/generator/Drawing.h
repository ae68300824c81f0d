#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>

namespace skin {

// All painters draw in 100 % units; the caller has already scaled the context to the target size.

struct Rgba {
  double r = 0, g = 0, b = 0, a = 1;
};
// 0xRRGGBB with a separate opacity.
Rgba Hex(std::uint32_t rgb, double alpha = 1.0);
Rgba Mix(const Rgba& a, const Rgba& b, double t);

void SetColor(cairo_t* cr, const Rgba& color);
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double radius);
// Vertical gradient from top to bottom over [y, y + h].
void FillVertical(cairo_t* cr, double y, double h, const Rgba& top, const Rgba& bottom);
// Fills (and consumes) the current path with a horizontal gradient from left to right over [x, x + w].
void FillHorizontal(cairo_t* cr, double x, double w, const Rgba& left, const Rgba& right);
// A blurred rounded-rectangle shadow built from stacked translucent outlines, cheap at any scale.
void SoftShadow(cairo_t* cr, double x, double y, double w, double h, double radius, double spread,
                const Rgba& color);

enum class Align { kLeft, kCenter, kRight };

struct TextStyle {
  std::string family = "Noto Sans CJK SC";
  double pixels = 14;
  int weight = 400;  // Pango weight: 400 regular, 500 medium, 700 bold
  Rgba color;
  Align align = Align::kCenter;
};

// Draws one line of text vertically centred in the box, with Chinese glyph forms (language zh-cn).
// Returns the width the text took.
double DrawText(cairo_t* cr, const std::string& text, const TextStyle& style, double x, double y, double w,
                double h);
double MeasureText(cairo_t* cr, const std::string& text, const TextStyle& style);

}  // namespace skin
