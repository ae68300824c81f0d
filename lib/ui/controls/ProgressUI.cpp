/*
 * A progress bar: values are held within 0..100, and painting clips the fore image to the filled
 * share of the width.
 */
#include "ui/controls/ProgressUI.h"

#include "ui/AttributeValues.h"
#include "ui/Painter.h"

namespace ui {
namespace {
constexpr int kMin = 0;
constexpr int kMax = 100;
}  // namespace

void CProgressUI::SetValue(int value) {
  // Values outside 0..100 are ignored rather than clamped.
  if (value == value_ || value < kMin || value > kMax) return;
  value_ = value;
  Invalidate();
  Changed(AccessibleChange::kValue);
}

void CProgressUI::DescribeAccessible(AccessibleNode& node) const {
  CControlUI::DescribeAccessible(node);
  node.value = value_;
}

bool CProgressUI::ApplyAttribute(std::string_view name, std::string_view value) {
  if (name == "foreimage") {
    if (const auto v = ImageAttribute(value)) fore_ = *v;
    Invalidate();
  } else if (name == "value") {
    // The value goes through SetValue so that the range check and accessibility event apply.
    if (const auto v = ParseInt(value)) SetValue(*v);
  } else {
    return CControlUI::ApplyAttribute(name, value);
  }
  return true;
}

void CProgressUI::AddShownImages(std::vector<std::string>& files) const {
  CControlUI::AddShownImages(files);
  // At 0 the fore image is not drawn, so it is not listed either.
  if (value_ > kMin) AddShownImage(files, fore_);
}

void CProgressUI::Paint(Painter& painter) const {
  CControlUI::Paint(painter);
  const Rect rect = GetPos();
  // Example: 200 pixels wide at value 30 fills 60 pixels.
  const int filled = rect.width * (value_ - kMin) / (kMax - kMin);
  if (filled <= 0) return;
  // The image is stretched over the whole rectangle and clipped, so only its left part shows and
  // it is never squeezed.
  painter.Clip(Rect{rect.x, rect.y, filled, rect.height});
  painter.DrawImage(fore_, rect);
  painter.Restore();
}

}  // namespace ui
