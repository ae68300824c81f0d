#pragma once

#include "ui/TextStyle.h"
#include "ui/controls/ControlUI.h"

namespace ui {

// A control that shows its text with a text style; the base of texts, buttons, edits and list items.
class CLabelUI : public CControlUI {
 public:
  std::string_view GetClass() const override { return "Label"; }
  bool ApplyAttribute(std::string_view name, std::string_view value) override;
  void Paint(Painter& painter) const override;

  const TextStyle& GetTextStyle() const { return style_; }

 protected:
  AccessibleRole DefaultRole() const override { return AccessibleRole::kLabel; }
  TextStyle& MutableTextStyle() { return style_; }
  void PaintText(Painter& painter, std::uint32_t color) const;

 private:
  TextStyle style_;
};

}  // namespace ui
