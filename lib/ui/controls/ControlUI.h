#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/Accessible.h"
#include "ui/Geometry.h"
#include "ui/ImageRef.h"

namespace ui {

class CContainerUI;
class ControlContext;
class Painter;

// The base of every control: name, text, visibility, enablement, background, position and the pointer
// events the window routes to it. State lives here; Paint only reads it.
class CControlUI {
 public:
  CControlUI();
  virtual ~CControlUI();
  CControlUI(const CControlUI&) = delete;
  CControlUI& operator=(const CControlUI&) = delete;

  const std::string& GetName() const { return name_; }
  // Sets one attribute by name from code; malformed values change nothing. An unknown name is a slip of
  // the caller: reported on stderr, and fatal in the test builds.
  virtual void SetAttribute(std::string_view name, std::string_view value);
  virtual void SetText(const std::string& text);
  const std::string& GetText() const { return text_; }
  virtual void SetVisible(bool visible = true);
  // Laid out first: a scroll bar's visibility is an outcome of the layout.
  bool IsVisible() const;
  virtual void SetEnabled(bool enabled = true);
  bool IsEnabled() const { return enabled_; }
  void SetBkImage(const std::string& image);
  const std::string& GetBkImage() const { return bkImageText_; }
  const std::string& GetUserData() const { return userData_; }
  void SetUserData(const std::string& data) { userData_ = data; }
  void SetFixedHeight(int height);
  int GetFixedHeight() const { return fixedHeight_; }
  // Laid-out rectangle in window coordinates at 100 %.
  Rect GetPos() const;
  CContainerUI* GetParent() const { return parent_; }

  // The class name shown in layout dumps ("Button", "Text", ...).
  virtual std::string_view GetClass() const { return "Control"; }
  // As SetAttribute, but tells whether the name is one this control knows: the layout builder's entry,
  // which turns an unknown name into an error with the file and line.
  virtual bool ApplyAttribute(std::string_view name, std::string_view value);

  // Layout: a floating control is placed by its "pos" (and "floatalign"); the others are stacked by their
  // parent. A control with a "pos" floats unless "float" says otherwise.
  bool IsFloat() const { return float_.value_or(posSet_); }
  // The rectangle "pos" and "floatalign" give inside the parent's rectangle.
  Rect FloatRect(const Rect& parent) const;
  const Edges& GetPadding() const { return padding_; }
  int GetFixedWidth() const { return fixedWidth_; }
  // Places the control (window coordinates at 100 %); containers place their children too.
  virtual void Arrange(const Rect& rect);

  virtual void Paint(Painter& painter) const;
  // Adds the skin images that painting the control and its items would draw in their present state, so
  // that they can be decoded before the paint asks for them; nothing when it is hidden. It reads the
  // visibility the code set, without laying out: a scroll bar's images are left to its paint.
  void ListShownImages(std::vector<std::string>& files) const;
  // The topmost visible control at point (window coordinates), this or a descendant; null when outside.
  virtual CControlUI* HitTest(Point point);

  // Pointer events. Only controls that take the pointer receive them.
  virtual bool TakesPointer() const { return false; }
  virtual void OnMouseEnter();
  virtual void OnMouseLeave();
  virtual void OnPress(Point point);
  virtual void OnDrag(Point point);
  // inside: the release happened over the control.
  virtual void OnRelease(Point point, bool inside);
  // True when it scrolled; otherwise the wheel goes to the parent.
  virtual bool OnWheel(int delta);
  virtual void OnTimer() {}
  virtual void OnFocus(bool focused);

  // Keyboard: the window moves the focus with Tab among shown, enabled controls that take it, and hands
  // the other keys to the focused one. A control takes the focus when it takes the pointer, unless the
  // layout's "role" makes it an image, a label or a panel.
  virtual bool TakesKeyboardFocus() const;
  // Asks the window for the keyboard focus (a page's next action, so that a screen reader says it); the
  // ring shows only once the keyboard is in use.
  void SetFocus();
  // True when the key was used.
  virtual bool OnKeyDown(unsigned keysym, unsigned modifiers);
  // What a click does (a button's "click", a combo opening its box); false when the control has none.
  // The action may destroy the window: nothing is touched after it.
  virtual bool DoAction();

  // Accessibility: the role, the name (the text, else the layout's "tooltip") and the node's own parts.
  AccessibleRole GetAccessibleRole() const;
  std::string GetAccessibleName() const;
  const std::string& GetToolTip() const { return toolTip_; }
  // Fills role, name, states, value and action; containers add their children in layout order.
  virtual void DescribeAccessible(AccessibleNode& node) const;

  // Attaches the control (and its descendants) to a window, or detaches it with null.
  virtual void SetContext(ControlContext* context);
  void SetParent(CContainerUI* parent) { parent_ = parent; }
  // Visible itself and every ancestor visible.
  bool IsShown() const;

 protected:
  void Invalidate() const;
  void NeedLayout() const;
  ControlContext* Context() const { return context_; }
  bool IsHot() const { return hot_; }
  bool IsPushed() const { return pushed_; }
  bool IsFocused() const { return focused_; }
  static std::optional<ImageRef> ImageAttribute(std::string_view value) { return ParseImageRef(value); }
  // ListShownImages of a shown control: the images of its own state, then its items'.
  virtual void AddShownImages(std::vector<std::string>& files) const;
  // Adds image's file to files, when it names one.
  static void AddShownImage(std::vector<std::string>& files, const ImageRef& image);
  // The role of this kind of control when the layout names none.
  virtual AccessibleRole DefaultRole() const { return AccessibleRole::kNone; }
  // Tells the window that something an assistive technology reads changed.
  void Changed(AccessibleChange change) const;

 private:
  std::string name_;
  std::string text_;
  std::string userData_;
  std::string toolTip_;
  std::optional<AccessibleRole> role_;
  bool visible_ = true;
  bool enabled_ = true;
  std::string bkImageText_;
  ImageRef bkImage_;
  std::uint32_t bkColor_ = 0;
  Rect pos_;
  bool posSet_ = false;
  std::optional<bool> float_;
  bool alignRight_ = false;
  bool alignBottom_ = false;
  int fixedWidth_ = 0;
  int fixedHeight_ = 0;
  Edges padding_;
  Rect rect_;
  CContainerUI* parent_ = nullptr;
  ControlContext* context_ = nullptr;
  bool hot_ = false;
  bool pushed_ = false;
  bool focused_ = false;
};

}  // namespace ui
