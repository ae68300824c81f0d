#include "ui/controls/VerticalLayoutUI.h"

namespace ui {

void CVerticalLayoutUI::ArrangeItems(const Rect& rect) {
  const Edges& inset = GetInset();
  Rect area{rect.x + inset.left, rect.y + inset.top, rect.width - inset.left - inset.right,
            rect.height - inset.top - inset.bottom};
  int fixed = 0;
  int flexible = 0;
  for (const auto& item : Items()) {
    if (item->IsFloat() || !item->IsVisible()) continue;
    fixed += item->GetFixedHeight() + item->GetPadding().top + item->GetPadding().bottom;
    if (item->GetFixedHeight() == 0) ++flexible;
  }
  int offset = 0;
  area = ArrangeScrollBar(area, fixed, offset);
  const int share = flexible > 0 && area.height > fixed ? (area.height - fixed) / flexible : 0;

  int y = area.y - offset;
  for (const auto& item : Items()) {
    if (item->IsFloat()) {
      item->Arrange(item->FloatRect(rect));
      continue;
    }
    if (!item->IsVisible()) continue;
    const Edges& p = item->GetPadding();
    const int height = item->GetFixedHeight() > 0 ? item->GetFixedHeight() : share;
    y += p.top;
    item->Arrange(Rect{area.x + p.left, y, area.width - p.left - p.right, height});
    y += height + p.bottom;
  }
}

}  // namespace ui
