#pragma once

#include "ui/controls/LabelUI.h"

namespace ui {

// Static text: alignment, colour, ellipsis and word break from its text style.
class CTextUI : public CLabelUI {
 public:
  std::string_view GetClass() const override { return "Text"; }
};

}  // namespace ui
