#include "ui/FocusChain.h"

#include "ui/ControlWalk.h"

namespace ui {

std::vector<CControlUI*> FocusableControls(CControlUI& root) {
  std::vector<CControlUI*> out;
  WalkControls(root, [&out](CControlUI& control, int) {
    if (!control.IsVisible()) return WalkStep::kPast;
    if (!control.TakesKeyboardFocus()) return WalkStep::kInto;
    if (control.IsEnabled()) out.push_back(&control);
    return WalkStep::kPast;
  });
  return out;
}

}  // namespace ui
