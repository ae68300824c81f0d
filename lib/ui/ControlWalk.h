#pragma once

#include <type_traits>

#include "ui/controls/ContainerUI.h"

namespace ui {

// What a visit of WalkControls asks for next.
enum class WalkStep {
  kInto,  // go on into the control's items, when it holds any
  kPast,  // leave its items out
  kStop,  // end the whole walk
};

// The one walk of a control tree: visits `control`, then (where the visit says kInto) each item of a
// container in layout order, depth first. visit(control, depth) gets the depth below the first control.
// False when a visit stopped the walk.
template <class Control, class Visit>
bool WalkControls(Control& control, Visit&& visit, int depth = 0) {
  static_assert(std::is_base_of_v<CControlUI, std::remove_const_t<Control>>);
  using Container = std::conditional_t<std::is_const_v<Control>, const CContainerUI, CContainerUI>;
  const WalkStep step = visit(control, depth);
  if (step != WalkStep::kInto) return step != WalkStep::kStop;
  auto* container = dynamic_cast<Container*>(&control);
  if (container == nullptr) return true;
  for (int i = 0; i < container->GetCount(); ++i) {
    Control& item = *container->GetItemAt(i);
    if (!WalkControls(item, visit, depth + 1)) return false;
  }
  return true;
}

}  // namespace ui
