#pragma once

#include <memory>
#include <optional>

#include "ui/TextStyle.h"
#include "ui/controls/ContainerUI.h"

namespace ui {

class CListLabelElementUI;
class ComboDropBox;

// A combo box: shows the selected item's text; a click opens the drop box with all items (upwards with
// dropboxorient "up"), and a click on an item selects it, closes the box and sends "itemselect".
class CComboUI : public CContainerUI {
 public:
  CComboUI();
  ~CComboUI() override;

  // -1 when nothing is selected.
  int GetCurSel() const { return curSel_; }
  // False for an index outside the items; selecting never notifies. The focus is taken only when asked.
  bool SelectItem(int index, bool takeFocus = false);

  std::string_view GetClass() const override { return "Combo"; }
  bool ApplyAttribute(std::string_view name, std::string_view value) override;
  bool Add(CControlUI* control) override;
  void RemoveAll() override;
  void SetVisible(bool visible = true) override;
  void SetEnabled(bool enabled = true) override;
  void Arrange(const Rect& rect) override;
  void Paint(Painter& painter) const override;
  CControlUI* HitTest(Point point) override;
  bool TakesPointer() const override { return true; }
  void OnRelease(Point point, bool inside) override;
  bool OnWheel(int delta) override;
  // Space or Alt+Down opens the drop box; while it is open Up and Down move the highlight, Enter chooses
  // the highlighted item and closes it, Alt+Up closes it without choosing.
  bool OnKeyDown(unsigned keysym, unsigned modifiers) override;
  // Opens or closes the drop box, as a click does.
  bool DoAction() override;
  // Named by its "tooltip", else by the selected item; one list child holds the items. While the drop box
  // is open, the item the keys or the pointer would choose next is the selected and focused one.
  void DescribeAccessible(AccessibleNode& node) const override;

  bool IsDropBoxOpen() const;
  void OpenDropBox();
  void CloseDropBox();

  // The drop box's parts, for ComboDropBox.
  Rect DropBoxArea() const;
  void ArrangeDropBox();
  void PaintDropBox(Painter& painter) const;
  // Index of the item under point in the open drop box, else -1.
  int ItemIndexAt(Point point) const;
  void HighlightItem(int index);
  // A click on an item: selects it, closes the box, then sends "itemselect".
  void ChooseItem(int index);
  bool ScrollDropBox(int delta) { return CContainerUI::OnWheel(delta); }

 private:
  const ImageRef& StateImage() const;
  CListLabelElementUI* Item(int index) const;
  // The item a screen reader is told is selected: in the open drop box the highlighted one (else the one
  // the keys last moved to), otherwise the chosen one; -1 when none.
  int ActiveItem() const;
  // The drop box without its top and bottom insets: where items show.
  Rect DropBoxItemsArea() const;
  Edges DropBoxInset() const;
  // Scrolls the open drop box so that the item shows.
  void ScrollItemIntoView(int index);

 protected:
  AccessibleRole DefaultRole() const override { return AccessibleRole::kComboBox; }
  // Its own images; its items show only in the open drop box.
  void AddShownImages(std::vector<std::string>& files) const override;

 private:
  int curSel_ = -1;
  int itemFont_ = -1;
  std::optional<HAlign> itemAlign_;
  ImageRef normal_;
  ImageRef hot_;
  ImageRef pushed_;
  ImageRef disabled_;
  TextStyle style_;
  ImageRef boxImage_;
  Edges boxInset_;
  Edges boxExtraInset_;
  Point boxSize_;
  bool boxUp_ = false;
  int keyHighlight_ = -1;
  std::unique_ptr<ComboDropBox> box_;
};

}  // namespace ui
