#pragma once

#include <vector>

namespace ui {

class CControlUI;

// The controls that take the keyboard focus now, in layout order: shown, enabled, and taking it; those of
// a panel come after all others. The children of a control that takes the focus itself (a combo's
// items) are not among them.
std::vector<CControlUI*> FocusableControls(CControlUI& root);

}  // namespace ui
