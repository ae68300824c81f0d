/*
 * A vertical scroll bar: its owner sets range and page, pos stays in 0..range, and the thumb's
 * size and place are derived from the three. Presses page or start a thumb drag, and each actual
 * position change calls onScroll_.
 */
#include "ui/controls/ScrollBarUI.h"

#include <algorithm>

#include "ui/ControlContext.h"
#include "ui/Painter.h"

namespace ui {
namespace {
constexpr int kDefaultWidth = 12;
constexpr int kMinThumb = 16;
}  // namespace

CScrollBarUI::CScrollBarUI() {
  // The width goes through ApplyAttribute, as a layout file would set it.
  ApplyAttribute("width", std::to_string(kDefaultWidth));
  // The bar starts hidden until its container shows it.
  SetVisible(false);
}

int CScrollBarUI::GetScrollPos() const {
  // The range and position are set during the container's layout, so it runs first.
  if (Context()) Context()->EnsureLayout();
  return pos_;
}

int CScrollBarUI::GetScrollRange() const {
  if (Context()) Context()->EnsureLayout();
  return range_;
}

void CScrollBarUI::SetScrollPos(int pos) {
  // onScroll_ runs only when the clamped position actually changes.
  pos = std::clamp(pos, 0, GetScrollRange());
  if (pos == pos_) return;
  pos_ = pos;
  Invalidate();
  if (onScroll_) onScroll_();
}

void CScrollBarUI::SetRange(int range, int page) {
  range_ = std::max(range, 0);
  page_ = std::max(page, 0);
  // A shrinking range pulls the position in, which also calls onScroll_.
  if (pos_ > range_) SetScrollPos(range_);
  Invalidate();
}

bool CScrollBarUI::ApplyAttribute(std::string_view name, std::string_view value) {
  if (name == "thumbnormalimage") {
    if (const auto v = ImageAttribute(value)) thumbNormal_ = *v;
  } else if (name == "thumbhotimage") {
    if (const auto v = ImageAttribute(value)) thumbHot_ = *v;
  } else {
    return CControlUI::ApplyAttribute(name, value);
  }
  Invalidate();
  return true;
}

Rect CScrollBarUI::ThumbRect() const {
  const Rect track = GetPos();
  if (range_ <= 0 || track.Empty()) return track;
  // Example: track 200, page 100 and range 300 give a thumb 50 long, at least 16 unless the track
  // is shorter; long long keeps the product from overflowing.
  const int length =
      std::clamp(static_cast<int>(static_cast<long long>(track.height) * page_ / (page_ + range_)),
                 std::min(kMinThumb, track.height), track.height);
  // Continuing the example, pos 150 puts the top at 150 × 150 / 300, that is 75 below the track's
  // top.
  const int top = track.y + static_cast<int>(static_cast<long long>(track.height - length) * pos_ / range_);
  return Rect{track.x, top, track.width, length};
}

void CScrollBarUI::Paint(Painter& painter) const {
  CControlUI::Paint(painter);
  const ImageRef& thumb = (IsHot() || IsPushed()) && !thumbHot_.file.empty() ? thumbHot_ : thumbNormal_;
  painter.DrawImage(thumb, ThumbRect());
}

void CScrollBarUI::OnPress(Point point) {
  CControlUI::OnPress(point);
  const Rect thumb = ThumbRect();
  draggingThumb_ = thumb.Contains(point.x, point.y);
  if (draggingThumb_) {
    dragStartY_ = point.y;
    dragStartPos_ = pos_;
  } else {
    // A press off the thumb pages one page toward the press.
    SetScrollPos(point.y < thumb.y ? pos_ - page_ : pos_ + page_);
  }
}

void CScrollBarUI::OnDrag(Point point) {
  if (!draggingThumb_) return;
  const int travel = GetPos().height - ThumbRect().height;
  if (travel <= 0) return;
  // Example: dragging 30 pixels with range 300 and travel 150 moves the position by 60.
  SetScrollPos(dragStartPos_ +
               static_cast<int>(static_cast<long long>(point.y - dragStartY_) * range_ / travel));
}

}  // namespace ui
