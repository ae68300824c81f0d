#pragma once

#include "ui/Geometry.h"

namespace ui {

class Painter;

// Something drawn above the whole control tree that takes the pointer while open. Points are logical
// window coordinates.
class Overlay {
 public:
  virtual ~Overlay() = default;
  virtual Rect Area() const = 0;
  virtual void Paint(Painter& painter) = 0;
  virtual void MouseMove(Point point) = 0;
  virtual void MouseLeave() = 0;
  virtual void Press(Point point) = 0;
  virtual void Release(Point point) = 0;
  virtual void Wheel(Point point, int delta) = 0;
  // A press outside the area closes it.
  virtual void Dismiss() = 0;
};

}  // namespace ui
