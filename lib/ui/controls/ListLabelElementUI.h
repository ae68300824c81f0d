#pragma once

#include <optional>

#include "ui/controls/LabelUI.h"

namespace ui {

// One item of a combo's list: its text, shaded while the pointer is over it or while it is selected.
class CListLabelElementUI : public CLabelUI {
 public:
  CListLabelElementUI();

  std::string_view GetClass() const override { return "ListLabelElement"; }
  void Paint(Painter& painter) const override;

  void SetSelected(bool selected);
  bool IsSelected() const { return selected_; }
  void SetHighlighted(bool highlighted);
  bool IsHighlighted() const { return highlighted_; }
  // The list's item font (when the item has none of its own) and item alignment.
  void AdoptListStyle(int font, std::optional<HAlign> align);

  // Chooses this item in its combo, as a click on it in the open drop box does.
  bool DoAction() override;
  void DescribeAccessible(AccessibleNode& node) const override;

 protected:
  AccessibleRole DefaultRole() const override { return AccessibleRole::kListItem; }

 private:
  bool selected_ = false;
  bool highlighted_ = false;
};

}  // namespace ui
