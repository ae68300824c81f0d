#pragma once

#include <cstdint>
#include <optional>

#include "ui/controls/LabelUI.h"

namespace ui {

// A button: an image per state and a centred text. Releasing the pointer over the button it was pressed on
// sends one "click".
//
//   state                        image shown
//   disabled                     disabledimage, else normalimage
//   pressed and pointer over it  pushedimage, else hotimage, else normalimage
//   pointer over it              hotimage, else normalimage (text in hottextcolor when set)
//   focused                      focusedimage, else normalimage
//   otherwise                    normalimage
class CButtonUI : public CLabelUI {
 public:
  CButtonUI();

  // Repaints even with the same name, looking the image up afresh (a named image may have been replaced).
  void SetNormalImage(const std::string& image);
  const std::string& GetNormalImage() const { return normalText_; }

  std::string_view GetClass() const override { return "Button"; }
  bool ApplyAttribute(std::string_view name, std::string_view value) override;
  void Paint(Painter& painter) const override;
  bool TakesPointer() const override { return true; }
  void OnRelease(Point point, bool inside) override;
  // Enter and Space press the button as a click does.
  bool OnKeyDown(unsigned keysym, unsigned modifiers) override;
  bool DoAction() override;

 protected:
  AccessibleRole DefaultRole() const override { return AccessibleRole::kPushButton; }
  void AddShownImages(std::vector<std::string>& files) const override;

 private:
  const ImageRef& StateImage() const;

  std::string normalText_;
  ImageRef normal_;
  ImageRef hot_;
  ImageRef pushed_;
  ImageRef disabled_;
  ImageRef focused_;
  std::optional<std::uint32_t> hotTextColor_;
};

}  // namespace ui
