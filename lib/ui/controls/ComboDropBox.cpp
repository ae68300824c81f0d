/*
 * Routes the pointer of a combo's open list back to the combo, which computes the area, paints and
 * finds items. This class only remembers what a press landed on, the scroll bar or an item, so
 * that the matching release can finish it. Dismiss clears that memory before closing the box.
 */
#include "ui/controls/ComboDropBox.h"

#include "ui/controls/ComboUI.h"
#include "ui/controls/ScrollBarUI.h"

namespace ui {

Rect ComboDropBox::Area() const {
  return combo_.DropBoxArea();
}

void ComboDropBox::Paint(Painter& painter) {
  combo_.PaintDropBox(painter);
}

void ComboDropBox::MouseMove(Point point) {
  if (pressedBar_) {
    pressedBar_->OnDrag(point);
    return;
  }
  combo_.HighlightItem(combo_.ItemIndexAt(point));
}

void ComboDropBox::MouseLeave() {
  combo_.HighlightItem(-1);
}

void ComboDropBox::Press(Point point) {
  CScrollBarUI* bar = combo_.GetVerticalScrollBar();
  // A press on the visible scroll bar captures it: later moves drag it and the release goes to it,
  // whatever item is under the pointer.
  if (bar && bar->IsVisible() && bar->GetPos().Contains(point.x, point.y)) {
    pressedBar_ = bar;
    bar->OnPress(point);
    return;
  }
  pressedItem_ = combo_.ItemIndexAt(point);
}

void ComboDropBox::Release(Point point) {
  if (pressedBar_) {
    pressedBar_->OnRelease(point, true);
    pressedBar_ = nullptr;
    return;
  }
  const int index = combo_.ItemIndexAt(point);
  // An item is chosen only when press and release land on the same item; pressing one and
  // releasing on another chooses nothing.
  const bool chosen = index >= 0 && index == pressedItem_;
  pressedItem_ = -1;
  if (!chosen) return;
  combo_.ChooseItem(index);
}

void ComboDropBox::Wheel(Point, int delta) {
  combo_.ScrollDropBox(delta);
}

void ComboDropBox::Dismiss() {
  pressedBar_ = nullptr;
  pressedItem_ = -1;
  combo_.CloseDropBox();
}

}  // namespace ui
