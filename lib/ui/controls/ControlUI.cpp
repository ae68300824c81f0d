/*
 * Implements the base control: attribute parsing, state setters and default event handling. Each
 * setter stores its value and then asks the attached window context for a repaint (Invalidate), a
 * relayout (NeedLayout) or an accessibility event (Changed); with no context these calls do
 * nothing. Getters of layout results, GetPos and IsVisible, call EnsureLayout first so that a
 * pending layout runs before they read. SetContext and the destructor tell the old context
 * ControlGone so it stops referring to this control.
 */
#include "ui/controls/ControlUI.h"

#include <cstdio>
#include <cstdlib>

#include "ui/AttributeValues.h"
#include "ui/ControlContext.h"
#include "ui/Painter.h"
#include "ui/controls/ContainerUI.h"

namespace ui {
namespace {

// A name no control knows, set from code, is a slip of the caller (a layout file's unknown names are the
// builder's errors instead). Test builds stop at once so that the test that reached it fails; the
// product says so and goes on.
void UnknownAttributeFromCode(std::string_view controlClass, std::string_view name) {
  // The "%.*s" form prints string_views, which need not end in a null, using their sizes as int
  // precisions.
  std::fprintf(stderr, "ui: %.*s has no attribute \"%.*s\"\n", static_cast<int>(controlClass.size()),
               controlClass.data(), static_cast<int>(name.size()), name.data());
#ifdef WIZARD_STRICT_ATTRIBUTES
  // Only builds that define WIZARD_STRICT_ATTRIBUTES stop here; others return after the message.
  std::abort();
#endif
}

}  // namespace

CControlUI::CControlUI() = default;

CControlUI::~CControlUI() {
  // The window is told before the control's memory goes, so it no longer refers to it.
  if (context_) context_->ControlGone(this);
}

void CControlUI::SetAttribute(std::string_view name, std::string_view value) {
  // Overrides chain down to this base, so false means no class in the chain knows the name.
  if (!ApplyAttribute(name, value)) UnknownAttributeFromCode(GetClass(), name);
}

bool CControlUI::ApplyAttribute(std::string_view name, std::string_view value) {
  if (name == "name") {
    name_ = std::string(value);
  } else if (name == "text") {
    SetText(std::string(value));
  } else if (name == "visible") {
    // A malformed value gives an empty optional, which leaves visibility unchanged.
    if (const auto v = ParseBool(value)) SetVisible(*v);
  } else if (name == "enabled") {
    if (const auto v = ParseBool(value)) SetEnabled(*v);
  } else if (name == "tooltip") {
    toolTip_ = std::string(value);
    Changed(AccessibleChange::kName);
  } else if (name == "role") {
    // A value matching none of these leaves any earlier role in place; with none ever set,
    // GetAccessibleRole falls back to DefaultRole.
    if (value == "image") role_ = AccessibleRole::kImage;
    if (value == "label") role_ = AccessibleRole::kLabel;
    if (value == "link") role_ = AccessibleRole::kLink;
    if (value == "button") role_ = AccessibleRole::kPushButton;
    if (value == "panel") role_ = AccessibleRole::kPanel;
  } else if (name == "userdata") {
    userData_ = std::string(value);
  } else if (name == "bkimage") {
    SetBkImage(std::string(value));
  } else if (name == "bkcolor") {
    if (const auto v = ParseColor(value)) bkColor_ = *v;
    Invalidate();
  } else if (name == "pos") {
    // "pos" also sets the fixed width and height, and posSet_ makes the control float by default
    // (see IsFloat); a later "width" or "height" overrides the size.
    if (const auto v = ParseRect(value)) {
      pos_ = *v;
      posSet_ = true;
      fixedWidth_ = v->width;
      fixedHeight_ = v->height;
      NeedLayout();
    }
  } else if (name == "float") {
    if (const auto v = ParseBool(value)) float_ = *v;
    NeedLayout();
  } else if (name == "floatalign") {
    // This is a substring search, so "right,bottom" sets both flags, and a value with neither word
    // clears both, anchoring to the top left.
    alignRight_ = value.find("right") != std::string_view::npos;
    alignBottom_ = value.find("bottom") != std::string_view::npos;
    NeedLayout();
  } else if (name == "padding") {
    if (const auto v = ParseEdges(value)) padding_ = *v;
    NeedLayout();
  } else if (name == "width") {
    if (const auto v = ParseInt(value)) fixedWidth_ = *v;
    NeedLayout();
  } else if (name == "height") {
    // This goes through SetFixedHeight so that negative heights clamp to 0.
    if (const auto v = ParseInt(value)) SetFixedHeight(*v);
  } else {
    return false;
  }
  return true;
}

void CControlUI::SetText(const std::string& text) {
  // An unchanged text skips both the repaint and the accessibility event.
  if (text == text_) return;
  text_ = text;
  Invalidate();
  Changed(AccessibleChange::kName);
}

void CControlUI::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  NeedLayout();
}

bool CControlUI::IsVisible() const {
  if (context_) context_->EnsureLayout();
  return visible_;
}

void CControlUI::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  // Disabling drops the hover and pressed states, so they are not painted again once the control
  // is re-enabled.
  if (!enabled_) {
    hot_ = false;
    pushed_ = false;
  }
  Invalidate();
  Changed(AccessibleChange::kState);
}

void CControlUI::SetBkImage(const std::string& image) {
  bkImageText_ = image;
  // A value that does not parse leaves an empty ImageRef, which is neither drawn nor listed; the
  // raw text is still kept for GetBkImage.
  bkImage_ = ParseImageRef(image).value_or(ImageRef{});
  Invalidate();
}

void CControlUI::SetFixedHeight(int height) {
  // For example, -5 becomes 0; pos_.height is updated too so that it matches fixedHeight_.
  fixedHeight_ = height < 0 ? 0 : height;
  pos_.height = fixedHeight_;
  NeedLayout();
}

Rect CControlUI::GetPos() const {
  if (context_) context_->EnsureLayout();
  return rect_;
}

Rect CControlUI::FloatRect(const Rect& parent) const {
  // Example: a parent at x 100, y 50 and 400 wide, with pos x 10, y 20 and width 80, gives x 110,
  // y 70; with alignRight, x is the right edge 500 less 10 less 80, which is 410.
  Rect r{parent.x + pos_.x, parent.y + pos_.y, fixedWidth_, fixedHeight_};
  if (alignRight_) r.x = parent.Right() - pos_.x - r.width;
  if (alignBottom_) r.y = parent.Bottom() - pos_.y - r.height;
  return r;
}

void CControlUI::Arrange(const Rect& rect) {
  // The old rectangle is invalidated before rect_ changes and the new one after, because
  // Invalidate reads rect_; both the vacated and the covered areas repaint.
  if (rect == rect_) return;
  Invalidate();
  rect_ = rect;
  Invalidate();
}

void CControlUI::Paint(Painter& painter) const {
  painter.FillRect(rect_, bkColor_);
  painter.DrawImage(bkImage_, rect_);
}

void CControlUI::ListShownImages(std::vector<std::string>& files) const {
  if (visible_) AddShownImages(files);
}

void CControlUI::AddShownImages(std::vector<std::string>& files) const {
  AddShownImage(files, bkImage_);
}

void CControlUI::AddShownImage(std::vector<std::string>& files, const ImageRef& image) {
  if (!image.file.empty()) files.push_back(image.file);
}

CControlUI* CControlUI::HitTest(Point point) {
  // The base has no children, so it answers only for itself.
  return visible_ && rect_.Contains(point.x, point.y) ? this : nullptr;
}

void CControlUI::OnMouseEnter() {
  hot_ = true;
  Invalidate();
}

void CControlUI::OnMouseLeave() {
  hot_ = false;
  Invalidate();
}

void CControlUI::OnPress(Point) {
  pushed_ = true;
  Invalidate();
}

void CControlUI::OnDrag(Point) {}

void CControlUI::OnRelease(Point, bool) {
  pushed_ = false;
  Invalidate();
}

bool CControlUI::OnWheel(int) {
  return false;
}

void CControlUI::OnFocus(bool focused) {
  focused_ = focused;
  Invalidate();
}

void CControlUI::SetFocus() {
  if (context_) context_->SetFocus(this);
}

// A control that does not take the pointer never takes the focus, whatever its role.
bool CControlUI::TakesKeyboardFocus() const {
  const AccessibleRole role = GetAccessibleRole();
  return TakesPointer() && role != AccessibleRole::kImage && role != AccessibleRole::kLabel &&
         role != AccessibleRole::kPanel;
}

bool CControlUI::OnKeyDown(unsigned, unsigned) {
  return false;
}

bool CControlUI::DoAction() {
  return false;
}

AccessibleRole CControlUI::GetAccessibleRole() const {
  return role_.value_or(DefaultRole());
}

std::string CControlUI::GetAccessibleName() const {
  // An empty text falls back to the tooltip.
  return text_.empty() ? toolTip_ : text_;
}

void CControlUI::DescribeAccessible(AccessibleNode& node) const {
  // The control's address serves as a node id that stays unique while the control lives.
  node.id = reinterpret_cast<std::uintptr_t>(this);
  node.role = GetAccessibleRole();
  node.name = GetAccessibleName();
  node.states.enabled = enabled_;
  node.states.showing = IsShown();
  node.states.focusable = TakesKeyboardFocus();
  node.states.focused = focused_;
  node.hasAction = node.states.focusable;
  // GetPos runs any pending layout, so the bounds are current.
  node.bounds = GetPos();
}

void CControlUI::Changed(AccessibleChange change) const {
  if (context_) context_->ControlChanged(this, change);
}

void CControlUI::SetContext(ControlContext* context) {
  if (context_ == context) return;
  if (context_) context_->ControlGone(this);
  // Hover, press and focus belonged to the old window, so they are cleared; NeedLayout then
  // reaches the new context, or nothing when it is null.
  hot_ = pushed_ = focused_ = false;
  context_ = context;
  NeedLayout();
}

bool CControlUI::IsShown() const {
  // The walk goes up through every parent, so a hidden ancestor hides this control too.
  for (const CControlUI* c = this; c; c = c->parent_) {
    if (!c->visible_) return false;
  }
  return true;
}

void CControlUI::Invalidate() const {
  // An empty rectangle, before the first layout for example, has nothing to repaint.
  if (context_ && !rect_.Empty()) context_->Invalidate(rect_);
}

void CControlUI::NeedLayout() const {
  if (context_) context_->RequestLayout();
}

}  // namespace ui
