#pragma once

#include <memory>
#include <vector>

#include "ui/AttributeValues.h"
#include "ui/controls/ControlUI.h"

namespace ui {

class CScrollBarUI;

// A control holding others. Floating children sit where their "pos" says; the others fill the area inside
// the inset. Children later in the list are drawn above earlier ones.
class CContainerUI : public CControlUI {
 public:
  CContainerUI();
  ~CContainerUI() override;

  int GetCount() const { return static_cast<int>(items_.size()); }
  // Null outside 0..count-1.
  CControlUI* GetItemAt(int index) const;
  // Takes ownership; false (and the control destroyed) for null.
  virtual bool Add(CControlUI* control);
  virtual void RemoveAll();
  // Null when the container has none.
  // Laid out first, so its visibility, range and position are current.
  CScrollBarUI* GetVerticalScrollBar() const;
  // Scrolls so that the stacked child shows whole inside the inset (the keyboard focus moved to it).
  void ScrollIntoView(const CControlUI& child);

  std::string_view GetClass() const override { return "Container"; }
  bool ApplyAttribute(std::string_view name, std::string_view value) override;
  void Arrange(const Rect& rect) override;
  void Paint(Painter& painter) const override;
  CControlUI* HitTest(Point point) override;
  bool OnWheel(int delta) override;
  void SetContext(ControlContext* context) override;

  const Edges& GetInset() const { return inset_; }

 protected:
  void AddShownImages(std::vector<std::string>& files) const override;
  // Places the children inside rect (the container's own rectangle).
  virtual void ArrangeItems(const Rect& rect);
  // Shows the scroll bar along the right of area when content is taller than it; returns the area left
  // for the children and the logical offset to scroll them by.
  Rect ArrangeScrollBar(const Rect& area, int contentHeight, int& offset);
  // Stacked children are clipped to area.
  void PaintItems(Painter& painter, const Rect& area) const;
  // The stacked (non-floating, visible) children: their heights with paddings, and how many have no
  // height of their own.
  struct StackExtent {
    int height = 0;
    int flexible = 0;
  };
  StackExtent MeasureStack() const;
  // Stacks them top to bottom from area's top less offset; those without a height get share.
  void StackItems(const Rect& area, int offset, int share);
  void PaintScrollBar(Painter& painter) const;
  // Scrolls by what it takes to bring `shown` inside `area` (window coordinates at 100 %).
  void ScrollToShow(const Rect& area, const Rect& shown);
  const std::vector<std::unique_ptr<CControlUI>>& Items() const { return items_; }

 private:
  void EnableScrollBar(bool enable);
  void StyleScrollBar();

  std::vector<std::unique_ptr<CControlUI>> items_;
  Edges inset_;
  int scrollStep_ = 30;
  std::unique_ptr<CScrollBarUI> vscroll_;
  AttributeList vscrollStyle_;
};

}  // namespace ui
