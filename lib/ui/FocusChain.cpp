#include "ui/FocusChain.h"

#include "ui/controls/ContainerUI.h"

namespace ui {
namespace {

void Collect(CControlUI& control, std::vector<CControlUI*>& out) {
  if (!control.IsVisible()) return;
  if (control.TakesKeyboardFocus()) {
    if (control.IsEnabled()) out.push_back(&control);
    return;
  }
  if (auto* container = dynamic_cast<CContainerUI*>(&control)) {
    for (int i = 0; i < container->GetCount(); ++i) Collect(*container->GetItemAt(i), out);
  }
}

}  // namespace

std::vector<CControlUI*> FocusableControls(CControlUI& root) {
  std::vector<CControlUI*> out;
  Collect(root, out);
  return out;
}

}  // namespace ui
