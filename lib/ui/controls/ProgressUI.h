#pragma once

#include "ui/controls/ControlUI.h"

namespace ui {

// A horizontal bar from 0 to 100: the background, then the fore image over the value's share.
class CProgressUI : public CControlUI {
 public:
  // Ignored when equal to the current value or outside 0..100.
  void SetValue(int value);
  int GetValue() const { return value_; }

  std::string_view GetClass() const override { return "Progress"; }
  bool ApplyAttribute(std::string_view name, std::string_view value) override;
  void Paint(Painter& painter) const override;
  void DescribeAccessible(AccessibleNode& node) const override;

 protected:
  AccessibleRole DefaultRole() const override { return AccessibleRole::kProgressBar; }
  void AddShownImages(std::vector<std::string>& files) const override;

 private:
  int value_ = 0;
  ImageRef fore_;
};

}  // namespace ui
