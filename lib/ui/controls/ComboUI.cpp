/*
 * Makes a combo a container whose children are its items, shown only inside a drop box overlay it
 * owns. Opening arranges the items into DropBoxArea and hands the ComboDropBox to the context. The
 * overlay then calls back into ItemIndexAt, HighlightItem, ChooseItem and ScrollDropBox. curSel_
 * is the chosen item, keyHighlight_ the item the arrow keys reached, and the items' highlight
 * flags mark the one under the pointer. ActiveItem merges them for screen readers, and each open
 * or close reports state and focus changes.
 */
#include "ui/controls/ComboUI.h"

#include <algorithm>

#include "ui/AttributeValues.h"
#include "ui/ControlContext.h"
#include "ui/Host.h"
#include "ui/Painter.h"
#include "ui/controls/ComboDropBox.h"
#include "ui/controls/ListLabelElementUI.h"

namespace ui {

CComboUI::CComboUI() : box_(std::make_unique<ComboDropBox>(*this)) {
  style_.valign = VAlign::kCenter;
}

CComboUI::~CComboUI() {
  // Removes the overlay from the context while box_, destroyed with the combo after this body,
  // still exists.
  CloseDropBox();
}

CListLabelElementUI* CComboUI::Item(int index) const {
  return dynamic_cast<CListLabelElementUI*>(GetItemAt(index));
}

bool CComboUI::SelectItem(int index, bool takeFocus) {
  // Out-of-range indexes, -1 included, fail without touching the selection.
  if (index < 0 || index >= GetCount()) return false;
  if (index != curSel_) {
    // Item(-1) is null, so a first selection has no old item to clear.
    if (CListLabelElementUI* old = Item(curSel_)) old->SetSelected(false);
    curSel_ = index;
    if (CListLabelElementUI* item = Item(curSel_)) item->SetSelected(true);
    Invalidate();
    // The accessible name can come from the selected item's text (see DescribeAccessible), so a
    // new selection reports a name change.
    Changed(AccessibleChange::kName);
  }
  if (takeFocus && Context()) Context()->SetFocus(this);
  return true;
}

bool CComboUI::ApplyAttribute(std::string_view name, std::string_view value) {
  ImageRef* target = name == "normalimage"     ? &normal_
                     : name == "hotimage"      ? &hot_
                     : name == "pushedimage"   ? &pushed_
                     : name == "disabledimage" ? &disabled_
                                               : nullptr;
  if (target) {
    if (const auto v = ImageAttribute(value)) *target = *v;
  } else if (ApplyTextAttribute(style_, name, value)) {
  } else if (name == "itemfont" || name == "itemalign") {
    // itemfont and itemalign are parsed as plain font and align into a scratch style, then pushed
    // to every current item. Add applies the same pair to items added later.
    TextStyle parsed;
    ApplyTextAttribute(parsed, name == "itemfont" ? "font" : "align", value);
    if (name == "itemfont") itemFont_ = parsed.font;
    if (name == "itemalign") itemAlign_ = parsed.align;
    for (int i = 0; i < GetCount(); ++i) {
      if (CListLabelElementUI* item = Item(i)) item->AdoptListStyle(itemFont_, itemAlign_);
    }
  } else if (name == "dropbox") {
    // An unreadable list returns true without repainting. Only bkimage and inset are read: an
    // unreadable image clears the background, while an unreadable inset keeps the old one.
    const auto list = ParseAttributeList(value);
    if (!list) return true;
    for (const auto& [key, v] : *list) {
      if (key == "bkimage") boxImage_ = ImageAttribute(v).value_or(ImageRef{});
      if (key == "inset") boxInset_ = ParseEdges(v).value_or(boxInset_);
    }
  } else if (name == "dropboxsize") {
    if (const auto v = ParseSize(value)) boxSize_ = *v;
  } else if (name == "dropboxinset") {
    if (const auto v = ParseEdges(value)) boxExtraInset_ = *v;
  } else if (name == "dropboxorient") {
    // Any value other than "up" opens the box downwards.
    boxUp_ = value == "up";
  } else {
    return CContainerUI::ApplyAttribute(name, value);
  }
  Invalidate();
  return true;
}

bool CComboUI::Add(CControlUI* control) {
  if (auto* item = dynamic_cast<CListLabelElementUI*>(control)) item->AdoptListStyle(itemFont_, itemAlign_);
  return CContainerUI::Add(control);
}

void CComboUI::RemoveAll() {
  // The box closes while the items it shows still exist. curSel_ resets because no index survives
  // the removal.
  CloseDropBox();
  curSel_ = -1;
  CContainerUI::RemoveAll();
}

void CComboUI::SetVisible(bool visible) {
  // A hidden or disabled combo must not leave its list open as an overlay.
  if (!visible) CloseDropBox();
  CContainerUI::SetVisible(visible);
}

void CComboUI::SetEnabled(bool enabled) {
  if (!enabled) CloseDropBox();
  CContainerUI::SetEnabled(enabled);
}

void CComboUI::Arrange(const Rect& rect) {
  // This calls CControlUI::Arrange, not the container's, so the items are never laid out inside
  // the combo's own rect, only in the drop box.
  CControlUI::Arrange(rect);
  if (IsDropBoxOpen()) ArrangeDropBox();
}

const ImageRef& CComboUI::StateImage() const {
  // Unlike the button, each state falls straight back to normal_, so pushed never falls back to
  // hot. An open box shows pushedimage as if pressed.
  if (!IsEnabled() && !disabled_.file.empty()) return disabled_;
  if (IsEnabled() && (IsPushed() || IsDropBoxOpen()) && !pushed_.file.empty()) return pushed_;
  if (IsEnabled() && IsHot() && !hot_.file.empty()) return hot_;
  return normal_;
}

void CComboUI::AddShownImages(std::vector<std::string>& files) const {
  CControlUI::AddShownImages(files);
  AddShownImage(files, StateImage());
}

void CComboUI::Paint(Painter& painter) const {
  CControlUI::Paint(painter);
  painter.DrawImage(StateImage(), GetPos());
  // GetItemAt(-1) is null, so nothing is drawn while no item is selected.
  if (const CControlUI* selected = GetItemAt(curSel_))
    painter.DrawText(selected->GetText(), GetPos(), style_);
}

CControlUI* CComboUI::HitTest(Point point) {
  // The combo takes every hit inside its rect; items are reached only through the overlay.
  return IsVisible() && GetPos().Contains(point.x, point.y) ? this : nullptr;
}

void CComboUI::OnRelease(Point point, bool inside) {
  CContainerUI::OnRelease(point, inside);
  // A release inside toggles the box, so a second click on the combo closes it.
  if (!inside || !IsEnabled()) return;
  if (IsDropBoxOpen()) {
    CloseDropBox();
  } else {
    OpenDropBox();
  }
}

// The closed combo ignores the wheel, so the list it sits in can scroll.
bool CComboUI::OnWheel(int) {
  return false;
}

bool CComboUI::OnKeyDown(unsigned keysym, unsigned modifiers) {
  const bool alt = (modifiers & kModAlt) != 0;
  if (!IsDropBoxOpen()) {
    // While closed, only Space or Alt+Down is taken, and it opens the box.
    if (keysym != kKeySpace && !(alt && keysym == kKeyDown)) return false;
    OpenDropBox();
    return true;
  }
  if (alt && keysym == kKeyUp) {
    CloseDropBox();
  } else if (keysym == kKeyUp || keysym == kKeyDown) {
    // The keys start from their last highlight, else from the selection. clamp keeps the result on
    // an item: with 3 items and nothing selected, Down gives clamp(0,0,2)=0 and Up gives
    // clamp(-2,0,2)=0.
    const int from = keyHighlight_ >= 0 ? keyHighlight_ : curSel_;
    const int next = std::clamp(from + (keysym == kKeyDown ? 1 : -1), 0, GetCount() - 1);
    HighlightItem(next);
    keyHighlight_ = next;
    ScrollItemIntoView(keyHighlight_);
  } else if (keysym == kKeyReturn || keysym == kKeyPadEnter) {
    // With no highlight and no selection this chooses -1, which SelectItem rejects, so the box
    // stays open.
    ChooseItem(keyHighlight_ >= 0 ? keyHighlight_ : curSel_);
  } else {
    return false;
  }
  return true;
}

bool CComboUI::DoAction() {
  if (!IsEnabled()) return false;
  if (IsDropBoxOpen()) {
    CloseDropBox();
  } else {
    OpenDropBox();
  }
  return true;
}

int CComboUI::ActiveItem() const {
  // When closed, the active item is the chosen one. When open, the item under the pointer wins
  // over the one the keys reached.
  if (!IsDropBoxOpen()) return curSel_;
  for (int i = 0; i < GetCount(); ++i) {
    if (const CListLabelElementUI* item = Item(i); item && item->IsHighlighted()) return i;
  }
  return keyHighlight_ >= 0 ? keyHighlight_ : curSel_;
}

void CComboUI::DescribeAccessible(AccessibleNode& node) const {
  CContainerUI::DescribeAccessible(node);
  // When the base leaves the name empty, the selected item's text becomes the name.
  if (node.name.empty() && GetItemAt(curSel_)) node.name = GetItemAt(curSel_)->GetText();
  node.states.expanded = IsDropBoxOpen();
  // One focus at a time: the open list's item takes it from the combo, which gets it back as the box
  // closes, as a toolkit's own combo does.
  const int active = ActiveItem();
  const bool itemFocused = node.states.focused && IsDropBoxOpen() && GetItemAt(active);
  if (itemFocused) node.states.focused = false;
  AccessibleNode list;
  list.id = node.id + 1;  // controls are aligned, so the address after the combo's names no other node
  list.role = AccessibleRole::kList;
  list.states.enabled = IsEnabled();
  list.states.showing = IsDropBoxOpen();
  for (int i = 0; i < GetCount(); ++i) {
    AccessibleNode item;
    // Each item describes itself first. Its showing, selected and focused states are then
    // overwritten from the combo's point of view.
    GetItemAt(i)->DescribeAccessible(item);
    item.states.showing = IsDropBoxOpen();
    item.states.selected = i == active;
    item.states.focused = itemFocused && i == active;
    list.children.push_back(std::move(item));
  }
  node.children.push_back(std::move(list));
}

void CComboUI::ScrollItemIntoView(int index) {
  const CControlUI* item = GetItemAt(index);
  if (!item) return;
  // Changing the bar's position alone does not move the items; ArrangeDropBox restacks them at the
  // new offset before the box repaints.
  ScrollToShow(DropBoxItemsArea(), item->GetPos());
  ArrangeDropBox();
  if (Context()) Context()->Invalidate(DropBoxArea());
}

bool CComboUI::IsDropBoxOpen() const {
  return box_->IsOpen();
}

void CComboUI::OpenDropBox() {
  // No box is opened without a context to host the overlay or with no items. keyHighlight_ resets
  // so that the keys start again from the selection.
  if (IsDropBoxOpen() || !Context() || GetCount() == 0) return;
  box_->SetOpen(true);
  keyHighlight_ = -1;
  // Items are arranged before the overlay opens, so the first paint and hit tests see current
  // positions.
  ArrangeDropBox();
  Context()->OpenOverlay(box_.get());
  Context()->Invalidate(DropBoxArea());
  Invalidate();
  Changed(AccessibleChange::kState);
  Changed(AccessibleChange::kFocus);
}

void CComboUI::CloseDropBox() {
  if (!IsDropBoxOpen()) return;
  box_->SetOpen(false);
  // The box is already marked closed, so HighlightItem sees ActiveItem equal curSel_ before and
  // after and reports nothing. The two Changed calls below report the close.
  HighlightItem(-1);
  if (Context()) {
    // The area is invalidated while the overlay is still registered, so what it covered gets
    // repainted.
    Context()->Invalidate(DropBoxArea());
    Context()->CloseOverlay(box_.get());
  }
  Invalidate();
  Changed(AccessibleChange::kState);
  Changed(AccessibleChange::kFocus);
}

// As tall as the items need, at most the drop box size; as wide as the combo unless a width is given.
Rect CComboUI::DropBoxArea() const {
  const Rect combo = GetPos();
  const Edges inset = DropBoxInset();
  // For example, three items 20 high with no padding and a 2/2 inset give 64; a dropboxsize height
  // of 50 caps it at 50, and the rest scrolls when a scroll bar is enabled.
  int height = MeasureStack().height + inset.top + inset.bottom;
  if (boxSize_.y > 0) height = std::min(height, boxSize_.y);
  const int width = boxSize_.x > 0 ? boxSize_.x : combo.width;
  // Upwards, the box ends at the combo's top edge; downwards, it starts at the combo's bottom
  // edge.
  return Rect{combo.x, boxUp_ ? combo.y - height : combo.Bottom(), width, height};
}

// The drop box's own inset and the combo's "dropboxinset", whichever is wider on each side.
Edges CComboUI::DropBoxInset() const {
  return Edges{std::max(boxInset_.left, boxExtraInset_.left), std::max(boxInset_.top, boxExtraInset_.top),
               std::max(boxInset_.right, boxExtraInset_.right),
               std::max(boxInset_.bottom, boxExtraInset_.bottom)};
}

void CComboUI::ArrangeDropBox() {
  int offset = 0;
  // The scroll offset shifts the stack up. With a share of 0, an item without a fixed height gets
  // no height.
  const Rect area = ArrangeScrollBar(Deflate(DropBoxArea(), DropBoxInset()), MeasureStack().height, offset);
  StackItems(area, offset, 0);
}

void CComboUI::PaintDropBox(Painter& painter) const {
  const Rect box = DropBoxArea();
  // Clip and Restore pair up, so the box cannot paint outside its area.
  painter.Clip(box);
  painter.DrawImage(boxImage_, box);
  PaintItems(painter, DropBoxItemsArea());
  PaintScrollBar(painter);
  painter.Restore();
}

Rect CComboUI::DropBoxItemsArea() const {
  const Rect box = DropBoxArea();
  const Edges inset = DropBoxInset();
  return Rect{box.x, box.y + inset.top, box.width, box.height - inset.top - inset.bottom};
}

int CComboUI::ItemIndexAt(Point point) const {
  if (!IsDropBoxOpen()) return -1;
  // A point in the inset bands returns -1 even where a scrolled item reaches into them.
  if (!DropBoxItemsArea().Contains(point.x, point.y)) return -1;
  for (int i = 0; i < GetCount(); ++i) {
    const CControlUI* item = GetItemAt(i);
    if (item->IsVisible() && item->GetPos().Contains(point.x, point.y)) return i;
  }
  return -1;
}

void CComboUI::HighlightItem(int index) {
  const int before = ActiveItem();
  for (int i = 0; i < GetCount(); ++i) {
    // At most one item keeps the highlight; -1 clears it from all items.
    if (CListLabelElementUI* item = Item(i)) item->SetHighlighted(i == index);
  }
  // The selected and focused item follows the highlight (see ActiveItem).
  if (ActiveItem() == before) return;
  Changed(AccessibleChange::kState);
  Changed(AccessibleChange::kFocus);
}

void CComboUI::ChooseItem(int index) {
  // A rejected index leaves the box open and sends nothing.
  if (!SelectItem(index)) return;
  CloseDropBox();
  if (Context()) Context()->SendNotify("itemselect", this);
}

}  // namespace ui
