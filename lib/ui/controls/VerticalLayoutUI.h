#pragma once

#include "ui/controls/ContainerUI.h"

namespace ui {

// Stacks its non-floating children top to bottom inside the inset, each with its fixed height and padding;
// children without a height share what is left. Scrolls when the stack is taller than the view.
class CVerticalLayoutUI : public CContainerUI {
 public:
  std::string_view GetClass() const override { return "VerticalLayout"; }

 protected:
  void ArrangeItems(const Rect& rect) override;
};

}  // namespace ui
