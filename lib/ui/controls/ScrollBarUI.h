#pragma once

#include <functional>

#include "ui/controls/ControlUI.h"

namespace ui {

// A vertical scroll bar. Position and range count device pixels of the window as shown (they grow with
// the scale, as the content does); the thumb shows the visible share of the content.
class CScrollBarUI : public CControlUI {
 public:
  CScrollBarUI();

  // Both laid out first, as the layout sets the range and keeps the position within it.
  int GetScrollPos() const;
  // Clamped to 0..range.
  void SetScrollPos(int pos);
  int GetScrollRange() const;

  std::string_view GetClass() const override { return "ScrollBar"; }
  bool ApplyAttribute(std::string_view name, std::string_view value) override;
  void Paint(Painter& painter) const override;
  bool TakesPointer() const override { return true; }
  void OnPress(Point point) override;
  void OnDrag(Point point) override;

  // Set by the owning container at layout: content beyond the view (range) and the view's length.
  void SetRange(int range, int page);
  // Called after the position changed.
  void SetOnScroll(std::function<void()> onScroll) { onScroll_ = std::move(onScroll); }
  Rect ThumbRect() const;

 private:
  int range_ = 0;
  int page_ = 0;
  int pos_ = 0;
  int dragStartY_ = 0;
  int dragStartPos_ = 0;
  bool draggingThumb_ = false;
  ImageRef thumbNormal_;
  ImageRef thumbHot_;
  std::function<void()> onScroll_;
};

}  // namespace ui
