/*
 * Arranges the children: the stack sits inside the inset beside any scroll bar, spare height is
 * split among flexible children, and floating children are placed against the whole rect.
 */
#include "ui/controls/VerticalLayoutUI.h"

namespace ui {

void CVerticalLayoutUI::ArrangeItems(const Rect& rect) {
  const StackExtent stack = MeasureStack();
  int offset = 0;
  const Rect area = ArrangeScrollBar(Deflate(rect, GetInset()), stack.height, offset);
  // Integer share: 100 spare pixels over 3 flexible children gives 33 each.
  const int share =
      stack.flexible > 0 && area.height > stack.height ? (area.height - stack.height) / stack.flexible : 0;
  StackItems(area, offset, share);
  for (const auto& item : Items()) {
    if (item->IsFloat()) item->Arrange(item->FloatRect(rect));
  }
}

}  // namespace ui
