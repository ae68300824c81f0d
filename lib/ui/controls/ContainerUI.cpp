/*
 * Holds a control's children and an optional vertical scroll bar. Arrange gives each stacked child
 * the inset area, or a float child its own rect. MeasureStack, ArrangeScrollBar and StackItems let
 * subclasses stack children top to bottom and scroll them, converting between layout pixels and
 * the bar's DPI-scaled positions. Painting and hit testing both limit stacked children to the
 * inset area. A context change flows down to every child and restyles the bar.
 */
#include "ui/controls/ContainerUI.h"

#include "ui/ControlContext.h"
#include "ui/Painter.h"
#include "ui/controls/ScrollBarUI.h"

namespace ui {

CContainerUI::CContainerUI() = default;

// Children go first, while the window can still be told that they are gone.
CContainerUI::~CContainerUI() {
  items_.clear();
  vscroll_.reset();
}

CControlUI* CContainerUI::GetItemAt(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return items_[static_cast<std::size_t>(index)].get();
}

CScrollBarUI* CContainerUI::GetVerticalScrollBar() const {
  // Layout runs first, so the bar's visibility and range reflect current content before callers
  // test them.
  if (Context()) Context()->EnsureLayout();
  return vscroll_.get();
}

bool CContainerUI::Add(CControlUI* control) {
  if (!control) return false;
  items_.emplace_back(control);
  control->SetParent(this);
  // The child takes the container's current context at once, so a control added to a container
  // already in a window is wired up too.
  control->SetContext(Context());
  NeedLayout();
  return true;
}

void CContainerUI::RemoveAll() {
  if (items_.empty()) return;
  Invalidate();
  items_.clear();
  // The scroll position returns to the top, since the content it pointed into is gone.
  if (vscroll_) vscroll_->SetScrollPos(0);
  NeedLayout();
}

bool CContainerUI::ApplyAttribute(std::string_view name, std::string_view value) {
  if (name == "inset") {
    if (const auto v = ParseEdges(value)) inset_ = *v;
    NeedLayout();
  } else if (name == "vscrollbar") {
    // A value that is not a bool leaves the bar as it is.
    if (const auto v = ParseBool(value)) EnableScrollBar(*v);
  } else if (name == "vscrollbarstyle") {
    if (const auto v = ParseAttributeList(value)) vscrollStyle_ = *v;
    StyleScrollBar();
  } else if (name == "scrollstepsize") {
    // Zero, negative or unreadable step sizes are ignored.
    if (const auto v = ParseInt(value); v && *v > 0) scrollStep_ = *v;
  } else {
    return CControlUI::ApplyAttribute(name, value);
  }
  return true;
}

void CContainerUI::EnableScrollBar(bool enable) {
  if (enable == (vscroll_ != nullptr)) return;
  if (!enable) {
    vscroll_.reset();
  } else {
    vscroll_ = std::make_unique<CScrollBarUI>();
    vscroll_->SetParent(this);
    // Moving the bar only requests a layout; the next arrange reads its position as the offset.
    vscroll_->SetOnScroll([this] { NeedLayout(); });
    StyleScrollBar();
  }
  NeedLayout();
}

// The window's shared scroll bar look first, then this container's own. Both lists come from the layout
// file, not from code, so their names go through the builder's lenient entry.
void CContainerUI::StyleScrollBar() {
  if (!vscroll_) return;
  vscroll_->SetContext(Context());
  if (Context()) {
    for (const auto& [name, value] : Context()->ScrollBarDefaults()) vscroll_->ApplyAttribute(name, value);
  }
  for (const auto& [name, value] : vscrollStyle_) vscroll_->ApplyAttribute(name, value);
}

void CContainerUI::SetContext(ControlContext* context) {
  // changed is taken before the base call stores the new context. Restyling only on a real change
  // avoids reapplying the style lists each time.
  const bool changed = context != Context();
  CControlUI::SetContext(context);
  for (const auto& item : items_) item->SetContext(context);
  if (changed) StyleScrollBar();
}

void CContainerUI::Arrange(const Rect& rect) {
  CControlUI::Arrange(rect);
  ArrangeItems(rect);
}

void CContainerUI::ArrangeItems(const Rect& rect) {
  const Rect area = Deflate(rect, inset_);
  for (const auto& item : items_) {
    // Float children are placed from the full rect, ignoring the inset; stacked ones fill the
    // inset area less their padding.
    if (item->IsFloat()) {
      item->Arrange(item->FloatRect(rect));
    } else {
      item->Arrange(Deflate(area, item->GetPadding()));
    }
  }
}

CContainerUI::StackExtent CContainerUI::MeasureStack() const {
  StackExtent extent;
  for (const auto& item : items_) {
    if (item->IsFloat() || !item->IsVisible()) continue;
    // For example, a child 30 high with padding 5/5 and a flexible child with padding 0 give
    // height 40 and flexible 1.
    extent.height += item->GetFixedHeight() + item->GetPadding().top + item->GetPadding().bottom;
    if (item->GetFixedHeight() == 0) ++extent.flexible;
  }
  return extent;
}

void CContainerUI::StackItems(const Rect& area, int offset, int share) {
  // Subtracting the offset moves the whole stack up by the scrolled distance.
  int y = area.y - offset;
  for (const auto& item : items_) {
    if (item->IsFloat() || !item->IsVisible()) continue;
    const Edges& p = item->GetPadding();
    const int height = item->GetFixedHeight() > 0 ? item->GetFixedHeight() : share;
    y += p.top;
    item->Arrange(Rect{area.x + p.left, y, area.width - p.left - p.right, height});
    y += height + p.bottom;
  }
}

Rect CContainerUI::ArrangeScrollBar(const Rect& area, int contentHeight, int& offset) {
  offset = 0;
  if (!vscroll_) return area;
  const int scale = Context() ? Context()->Scale() : 100;
  // Content that fits hides the bar and zeroes its range; the offset stays 0.
  if (contentHeight <= area.height) {
    vscroll_->SetRange(0, 0);
    vscroll_->SetVisible(false);
    return area;
  }
  const int width = vscroll_->GetFixedWidth();
  vscroll_->SetVisible(true);
  vscroll_->Arrange(Rect{area.Right() - width, area.y, width, area.height});
  // Range and page are scaled by the DPI percentage, while the offset is scaled back. Content 300,
  // area 100 and scale 150 give range 300 and page 150; a bar position of 150 then gives offset
  // 100.
  vscroll_->SetRange((contentHeight - area.height) * scale / 100, area.height * scale / 100);
  offset = vscroll_->GetScrollPos() * 100 / scale;
  // Stacked children lose the bar's width on the right.
  return Rect{area.x, area.y, area.width - width, area.height};
}

void CContainerUI::AddShownImages(std::vector<std::string>& files) const {
  CControlUI::AddShownImages(files);
  for (const auto& item : items_) item->ListShownImages(files);
}

void CContainerUI::Paint(Painter& painter) const {
  CControlUI::Paint(painter);
  const Rect rect = GetPos();
  painter.Clip(rect);
  PaintItems(painter, Deflate(rect, inset_));
  PaintScrollBar(painter);
  painter.Restore();
}

void CContainerUI::PaintScrollBar(Painter& painter) const {
  if (vscroll_ && vscroll_->IsVisible()) vscroll_->Paint(painter);
}

// Stacked children scroll under the inset (a list's header stays clear); floating ones only stay inside
// the container. Stacked children scrolled out of the area are not painted at all, so a frame of a long
// list costs what its visible rows cost.
void CContainerUI::PaintItems(Painter& painter, const Rect& area) const {
  for (const auto& item : items_) {
    if (!item->IsVisible()) continue;
    if (item->IsFloat()) {
      item->Paint(painter);
    } else if (item->GetPos().Intersects(area)) {
      // Each stacked child is clipped to the inset area, so a row half scrolled out paints only
      // its visible part.
      painter.Clip(area);
      item->Paint(painter);
      painter.Restore();
    }
  }
}

// Children are hit only where PaintItems shows them: stacked ones inside the inset, so an entry scrolled
// under a list's header takes no click.
CControlUI* CContainerUI::HitTest(Point point) {
  if (!IsVisible() || !GetPos().Contains(point.x, point.y)) return nullptr;
  if (vscroll_ && vscroll_->IsVisible()) {
    if (CControlUI* hit = vscroll_->HitTest(point)) return hit;
  }
  const bool inArea = Deflate(GetPos(), inset_).Contains(point.x, point.y);
  for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
    // Stacked children count only inside the inset area. The walk runs in reverse, so the child
    // painted last, on top, wins.
    if (!(*it)->IsFloat() && !inArea) continue;
    if (CControlUI* hit = (*it)->HitTest(point)) return hit;
  }
  // A point on the container but on no child hits the container itself.
  return this;
}

void CContainerUI::ScrollIntoView(const CControlUI& child) {
  if (child.IsFloat() || child.GetParent() != this) return;
  ScrollToShow(Deflate(GetPos(), inset_), child.GetPos());
}

void CContainerUI::ScrollToShow(const Rect& area, const Rect& shown) {
  CScrollBarUI* bar = GetVerticalScrollBar();
  if (!bar || !bar->IsVisible()) return;
  int shift = 0;
  if (shown.y < area.y) shift = shown.y - area.y;
  // A child taller than the area gets the bottom rule last and is bottom-aligned. With an area
  // from 100 to 200 and a child from 180 to 220, the shift is 20.
  if (shown.Bottom() > area.Bottom()) shift = shown.Bottom() - area.Bottom();
  if (shift == 0) return;
  const int scale = Context() ? Context()->Scale() : 100;
  bar->SetScrollPos(bar->GetScrollPos() + shift * scale / 100);
}

bool CContainerUI::OnWheel(int delta) {
  // With nothing to scroll the wheel is left unhandled.
  if (!vscroll_ || !vscroll_->IsVisible() || vscroll_->GetScrollRange() <= 0) return false;
  const int scale = Context() ? Context()->Scale() : 100;
  // A positive delta scrolls up. Delta 1, step 20 and scale 125 move the position back by 25.
  vscroll_->SetScrollPos(vscroll_->GetScrollPos() - delta * scrollStep_ * scale / 100);
  return true;
}

}  // namespace ui
