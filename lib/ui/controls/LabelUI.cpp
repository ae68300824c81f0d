/*
 * A label: text style attributes and painting the text over the base background.
 */
#include "ui/controls/LabelUI.h"

#include "ui/Painter.h"

namespace ui {

bool CLabelUI::ApplyAttribute(std::string_view name, std::string_view value) {
  // Text style names are tried first; everything else goes to the base.
  if (!ApplyTextAttribute(style_, name, value)) return CControlUI::ApplyAttribute(name, value);
  Invalidate();
  return true;
}

void CLabelUI::Paint(Painter& painter) const {
  CControlUI::Paint(painter);
  PaintText(painter, style_.color);
}

void CLabelUI::PaintText(Painter& painter, std::uint32_t color) const {
  // The style is copied so that a caller's color applies without changing the stored style.
  TextStyle style = style_;
  style.color = color;
  painter.DrawText(GetText(), GetPos(), style);
}

}  // namespace ui
