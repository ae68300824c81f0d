#pragma once

#include <atk/atk.h>

#include <cstdint>
#include <vector>

#include "ui/Accessible.h"

namespace ui {

class AtkTree;

// What the ATK object of a control knows: its node as last announced (without the children, which are
// the ids in `children`), its place among its parent's children, and its tree (null once the window is
// gone: the object is then defunct).
struct ControlData {
  AtkTree* tree = nullptr;
  AccessibleNode node;
  std::vector<std::uintptr_t> children;
  int index = 0;
};

// The ATK object of a control: role, name, states, children, the click action and extents, all read from
// its ControlData.
struct ControlAccessible {
  AtkObject parent;
  ControlData* data;
};
struct ControlAccessibleClass {
  AtkObjectClass parentClass;
};

GType control_accessible_get_type();

// A new object of the tree for a node of this role (a progress bar's object has a value, a combo's and a
// list's a selection), initialised.
AtkObject* NewControlAccessible(AtkTree& tree, AccessibleRole role);
ControlData& ControlDataOf(AtkObject* object);
// Cuts the object off its tree: it reports itself defunct from now on.
void DropControlAccessible(AtkObject* object);

AtkRole ToAtkRole(AccessibleRole role);

}  // namespace ui
