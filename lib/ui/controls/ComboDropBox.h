#pragma once

#include "ui/Overlay.h"

namespace ui {

class CComboUI;
class CControlUI;

// The open list of a combo, drawn above the window. Takes the pointer while open: the wheel and the
// scroll bar scroll it, a click on an item selects that item.
class ComboDropBox : public Overlay {
 public:
  explicit ComboDropBox(CComboUI& combo) : combo_(combo) {}

  bool IsOpen() const { return open_; }
  void SetOpen(bool open) { open_ = open; }

  Rect Area() const override;
  void Paint(Painter& painter) override;
  void MouseMove(Point point) override;
  void MouseLeave() override;
  void Press(Point point) override;
  void Release(Point point) override;
  void Wheel(Point point, int delta) override;
  void Dismiss() override;

 private:
  CComboUI& combo_;
  bool open_ = false;
  CControlUI* pressedBar_ = nullptr;
  int pressedItem_ = -1;
};

}  // namespace ui
