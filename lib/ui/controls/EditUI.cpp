/*
 * An edit control that keeps four state images, picked by StateImage in priority order. Paint and
 * AddShownImages both use the same choice, so the image listed for decoding is the one drawn.
 */
#include "ui/controls/EditUI.h"

#include "ui/ControlContext.h"
#include "ui/Painter.h"

namespace ui {

bool CEditUI::ApplyAttribute(std::string_view name, std::string_view value) {
  // Maps the attribute name to the member it fills; null means the name is not an image attribute.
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

const ImageRef& CEditUI::StateImage() const {
  // Priority: disabled, then focused, then hot, then normal; a state with no image falls through,
  // so a focused, hot edit without a focusedimage shows hotimage.
  if (!IsEnabled() && !disabled_.file.empty()) return disabled_;
  if (IsEnabled() && IsFocused() && !focused_.file.empty()) return focused_;
  if (IsEnabled() && IsHot() && !hot_.file.empty()) return hot_;
  return normal_;
}

void CEditUI::AddShownImages(std::vector<std::string>& files) const {
  CControlUI::AddShownImages(files);
  AddShownImage(files, StateImage());
}

void CEditUI::Paint(Painter& painter) const {
  CControlUI::Paint(painter);
  painter.DrawImage(StateImage(), GetPos());
  PaintText(painter, GetTextStyle().color);
}

void CEditUI::OnPress(Point point) {
  CLabelUI::OnPress(point);
  // Without a context the press only marks the control pushed.
  if (Context()) Context()->SetFocus(this);
}

}  // namespace ui
