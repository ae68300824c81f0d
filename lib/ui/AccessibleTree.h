#pragma once

#include <cstdint>
#include <vector>

#include "ui/Accessible.h"

namespace ui {

class CControlUI;

// The accessible tree of a window: the root node (frame or dialog) holds one node per shown control
// that has a role, in layout order; layout containers are left out and their children lifted up, and a
// panel holds the nodes of its own controls.
AccessibleNode BuildAccessibleTree(const CControlUI& root, AccessibleRole windowRole);
// The node ids of the tree, depth first, for noticing that the set of shown nodes changed.
std::vector<std::uintptr_t> AccessibleIds(const AccessibleNode& tree);
// The shown control whose node has this id; null when none has it now.
CControlUI* FindAccessibleControl(CControlUI& root, std::uintptr_t id);

}  // namespace ui
