#pragma once

#include <string>

namespace ui {

// A layout font: the family asked for first, its size in pixels at 100 % and its weight. Families the
// system lacks fall back to "Noto Sans CJK SC".
struct LayoutFont {
  std::string name;
  int size = 12;
  bool bold = false;
};

}  // namespace ui
