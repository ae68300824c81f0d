/*
 * Gives a label the behaviour of a push button. Attributes fill one image per state, and
 * StateImage picks among them from the enabled, pushed, hot and focused flags. Painting and the
 * list of shown images use that same pick, so they always agree. A release inside the button,
 * Enter, Space and a direct DoAction all end in DoAction, which sends "click" through the
 * control's context.
 */
#include "ui/controls/ButtonUI.h"

#include "ui/AttributeValues.h"
#include "ui/ControlContext.h"
#include "ui/Host.h"
#include "ui/Painter.h"

namespace ui {

CButtonUI::CButtonUI() {
  MutableTextStyle().align = HAlign::kCenter;
  MutableTextStyle().valign = VAlign::kCenter;
}

void CButtonUI::SetNormalImage(const std::string& image) {
  normalText_ = image;
  normal_ = ParseImageRef(image).value_or(ImageRef{});
  Invalidate();
}

bool CButtonUI::ApplyAttribute(std::string_view name, std::string_view value) {
  if (name == "normalimage") {
    SetNormalImage(std::string(value));
    return true;
  }
  // The other image attributes share one path: the name picks the member to fill. A value
  // ImageAttribute cannot read leaves the old image in place but still repaints.
  ImageRef* target = name == "hotimage"        ? &hot_
                     : name == "pushedimage"   ? &pushed_
                     : name == "disabledimage" ? &disabled_
                     : name == "focusedimage"  ? &focused_
                                               : nullptr;
  if (target) {
    if (const auto v = ImageAttribute(value)) *target = *v;
  } else if (name == "hottextcolor") {
    if (const auto v = ParseColor(value)) hotTextColor_ = *v;
  } else {
    return CLabelUI::ApplyAttribute(name, value);
  }
  Invalidate();
  return true;
}

const ImageRef& CButtonUI::StateImage() const {
  // Returns the first reference that names a file, else the last one listed even if it is empty.
  // For example, pressed and hot with only normalimage set walks past pushed_ and hot_ and lands
  // on normal_.
  const auto firstOf = [](std::initializer_list<const ImageRef*> refs) -> const ImageRef& {
    for (const ImageRef* ref : refs) {
      if (!ref->file.empty()) return *ref;
    }
    return **(refs.end() - 1);
  };
  if (!IsEnabled()) return firstOf({&disabled_, &normal_});
  // Pushed counts only while the pointer is still over the button; pressed and dragged away shows
  // the normal image.
  if (IsPushed() && IsHot()) return firstOf({&pushed_, &hot_, &normal_});
  if (IsHot()) return firstOf({&hot_, &normal_});
  if (IsFocused()) return firstOf({&focused_, &normal_});
  return normal_;
}

void CButtonUI::AddShownImages(std::vector<std::string>& files) const {
  CControlUI::AddShownImages(files);
  AddShownImage(files, StateImage());
}

void CButtonUI::Paint(Painter& painter) const {
  CControlUI::Paint(painter);
  painter.DrawImage(StateImage(), GetPos());
  // hottextcolor applies only while the button is hot and enabled, so a disabled button under the
  // pointer keeps its usual text colour.
  const std::uint32_t color = IsHot() && IsEnabled() && hotTextColor_ ? *hotTextColor_ : GetTextStyle().color;
  PaintText(painter, color);
}

// The notification goes last: its handler may change or destroy this button.
void CButtonUI::OnRelease(Point point, bool inside) {
  CLabelUI::OnRelease(point, inside);
  if (inside) DoAction();
}

bool CButtonUI::OnKeyDown(unsigned keysym, unsigned) {
  // Any other key returns false and stays unhandled here.
  if (keysym != kKeyReturn && keysym != kKeyPadEnter && keysym != kKeySpace) return false;
  DoAction();
  return true;
}

bool CButtonUI::DoAction() {
  // Without a context there is nowhere to send the notification; the false return tells the caller
  // no click went out.
  if (!IsEnabled() || !Context()) return false;
  Context()->SendNotify("click", this);
  return true;
}

}  // namespace ui
