#pragma once

#include "ui/controls/LabelUI.h"

namespace ui {

// A single-line edit that shows its text inside the text padding and takes the focus on a press. It takes
// no typed input, so "readonly" is accepted and already true.
// Images: disabledimage, focusedimage (while focused), hotimage, normalimage.
class CEditUI : public CLabelUI {
 public:
  std::string_view GetClass() const override { return "Edit"; }
  bool ApplyAttribute(std::string_view name, std::string_view value) override;
  void Paint(Painter& painter) const override;
  bool TakesPointer() const override { return true; }
  void OnPress(Point point) override;

 protected:
  void AddShownImages(std::vector<std::string>& files) const override;

 private:
  const ImageRef& StateImage() const;

  ImageRef normal_;
  ImageRef hot_;
  ImageRef disabled_;
  ImageRef focused_;
};

}  // namespace ui
