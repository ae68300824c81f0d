#pragma once

#include <cstdint>
#include <string_view>

#include "ui/Geometry.h"

namespace ui {

enum class HAlign { kLeft, kCenter, kRight };
enum class VAlign { kTop, kCenter, kBottom };

// How a control lays out its text: font id of the window's font table (-1: the default font), colour,
// alignment, ellipsis at the end of a line that does not fit, and breaking into lines at word boundaries.
struct TextStyle {
  int font = -1;
  std::uint32_t color = 0xff000000;
  HAlign align = HAlign::kLeft;
  VAlign valign = VAlign::kCenter;
  bool endEllipsis = false;
  bool wordBreak = false;
  Edges padding;
};

// Applies one of font, textcolor, align, valign, endellipsis, wordbreak, textpadding; false for any other
// name.
bool ApplyTextAttribute(TextStyle& style, std::string_view name, std::string_view value);

}  // namespace ui
