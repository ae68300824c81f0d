#include "ui/controls/EditUI.h"

#include "ui/ControlContext.h"
#include "ui/Painter.h"

namespace ui {

bool CEditUI::ApplyAttribute(std::string_view name, std::string_view value) {
  ImageRef* target = name == "normalimage"     ? &normal_
                     : name == "hotimage"      ? &hot_
                     : name == "disabledimage" ? &disabled_
                     : name == "focusedimage"  ? &focused_
                                               : nullptr;
  if (target) {
    if (const auto v = ImageAttribute(value)) *target = *v;
  } else if (name != "readonly") {
    return CLabelUI::ApplyAttribute(name, value);
  }
  Invalidate();
  return true;
}

void CEditUI::Paint(Painter& painter) const {
  CControlUI::Paint(painter);
  const ImageRef* image = &normal_;
  if (!IsEnabled() && !disabled_.file.empty()) {
    image = &disabled_;
  } else if (IsEnabled() && IsFocused() && !focused_.file.empty()) {
    image = &focused_;
  } else if (IsEnabled() && IsHot() && !hot_.file.empty()) {
    image = &hot_;
  }
  painter.DrawImage(*image, GetPos());
  PaintText(painter, GetTextStyle().color);
}

void CEditUI::OnPress(Point point) {
  CLabelUI::OnPress(point);
  if (Context()) Context()->SetFocus(this);
}

}  // namespace ui
