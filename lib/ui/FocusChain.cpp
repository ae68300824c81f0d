#include "ui/FocusChain.h"

#include <algorithm>

#include "ui/ControlWalk.h"

namespace ui {
namespace {

bool InPanel(const CControlUI& control) {
  for (const CControlUI* c = control.GetParent(); c; c = c->GetParent()) {
    if (c->GetAccessibleRole() == AccessibleRole::kPanel) return true;
  }
  return false;
}

}  // namespace

std::vector<CControlUI*> FocusableControls(CControlUI& root) {
  std::vector<CControlUI*> out;
  WalkControls(root, [&out](CControlUI& control, int) {
    if (!control.IsVisible()) return WalkStep::kPast;
    if (!control.TakesKeyboardFocus()) return WalkStep::kInto;
    if (control.IsEnabled()) out.push_back(&control);
    return WalkStep::kPast;
  });
  // A panel (the hot list beside the pages) is a side matter: its controls follow the window's own.
  std::stable_partition(out.begin(), out.end(), [](const CControlUI* c) { return !InPanel(*c); });
  return out;
}

}  // namespace ui
