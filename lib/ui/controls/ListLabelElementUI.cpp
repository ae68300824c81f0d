/*
 * A list item in a combo's list: selection and highlight shading painted under the label's text,
 * plus the action that chooses it in its parent combo.
 */
#include "ui/controls/ListLabelElementUI.h"

#include "ui/Painter.h"
#include "ui/controls/ComboUI.h"

namespace ui {
namespace {
constexpr std::uint32_t kHighlightColor = 0xfff2f2f2;
constexpr std::uint32_t kSelectedColor = 0xffe6effa;
}  // namespace

CListLabelElementUI::CListLabelElementUI() {
  // Items are centred vertically unless an attribute changes it.
  MutableTextStyle().valign = VAlign::kCenter;
}

void CListLabelElementUI::Paint(Painter& painter) const {
  // Selection shading wins over highlight when both are set.
  if (selected_) {
    painter.FillRect(GetPos(), kSelectedColor);
  } else if (highlighted_) {
    painter.FillRect(GetPos(), kHighlightColor);
  }
  CLabelUI::Paint(painter);
}

void CListLabelElementUI::SetSelected(bool selected) {
  if (selected == selected_) return;
  selected_ = selected;
  Invalidate();
  Changed(AccessibleChange::kState);
}

bool CListLabelElementUI::DoAction() {
  // Only a combo parent can choose an item; any other parent yields no action.
  auto* combo = dynamic_cast<CComboUI*>(GetParent());
  if (!combo || !combo->IsEnabled()) return false;
  // The combo chooses by index, so the item searches for its own position.
  for (int i = 0; i < combo->GetCount(); ++i) {
    if (combo->GetItemAt(i) == this) {
      combo->ChooseItem(i);
      return true;
    }
  }
  return false;
}

void CListLabelElementUI::DescribeAccessible(AccessibleNode& node) const {
  CLabelUI::DescribeAccessible(node);
  node.states.selected = selected_;
  // Items never take the keyboard focus, yet they still report an action through DoAction.
  node.states.focusable = false;
  node.hasAction = true;
}

void CListLabelElementUI::SetHighlighted(bool highlighted) {
  if (highlighted == highlighted_) return;
  highlighted_ = highlighted;
  Invalidate();
}

void CListLabelElementUI::AdoptListStyle(int font, std::optional<HAlign> align) {
  // A negative font means the item has none of its own, so only then does the list's font apply.
  if (GetTextStyle().font < 0) MutableTextStyle().font = font;
  if (align) MutableTextStyle().align = *align;
  Invalidate();
}

}  // namespace ui
