/*
 * Turns a window's control tree into a plain accessible tree, and maps a node id back to its
 * control. Both walks go through WalkControls and skip a hidden control together with everything
 * below it. FindAccessibleControl compares an id with a control's address, so it finds a node only
 * when that node's id is its control's address. AccessibleIds flattens a built tree so one build
 * can be compared with the next.
 */
#include "ui/AccessibleTree.h"

#include "ui/ControlWalk.h"

namespace ui {
namespace {

void CollectIds(const AccessibleNode& node, std::vector<std::uintptr_t>& out) {
  out.push_back(node.id);
  for (const AccessibleNode& child : node.children) CollectIds(child, out);
}

// The nodes of the shown controls below `parent`; a panel holds the nodes of its own controls.
void CollectNodes(const CControlUI& parent, std::vector<AccessibleNode>& out) {
  // Depth 0 is `parent` itself, which is entered but never given a node. The recursion for a panel
  // starts again at depth 0 with the panel, so the panel is not added inside itself. A control
  // without a role is entered, so its children lift to this level. A control with a role is not
  // entered, and its children are left out unless it is a panel.
  WalkControls(parent, [&](const CControlUI& control, int depth) {
    if (!control.IsVisible()) return WalkStep::kPast;
    if (depth == 0 || control.GetAccessibleRole() == AccessibleRole::kNone) return WalkStep::kInto;
    AccessibleNode& node = out.emplace_back();
    control.DescribeAccessible(node);
    if (node.role == AccessibleRole::kPanel) CollectNodes(control, node.children);
    return WalkStep::kPast;
  });
}

}  // namespace

AccessibleNode BuildAccessibleTree(const CControlUI& root, AccessibleRole windowRole) {
  // The root keeps the default id 0, which AccessibleIds lists first.
  AccessibleNode tree;
  tree.role = windowRole;
  CollectNodes(root, tree.children);
  return tree;
}

std::vector<std::uintptr_t> AccessibleIds(const AccessibleNode& tree) {
  std::vector<std::uintptr_t> ids;
  CollectIds(tree, ids);
  return ids;
}

CControlUI* FindAccessibleControl(CControlUI& root, std::uintptr_t id) {
  const auto idOf = [](const CControlUI* control) { return reinterpret_cast<std::uintptr_t>(control); };
  CControlUI* found = nullptr;
  WalkControls(root, [&](CControlUI& control, int) {
    if (!control.IsVisible()) return WalkStep::kPast;
    if (idOf(&control) == id) {
      found = &control;
      return WalkStep::kStop;
    }
    if (control.GetAccessibleRole() != AccessibleRole::kComboBox) return WalkStep::kInto;
    // A combo's items are reached only through the combo, shown or not.
    auto& combo = static_cast<CContainerUI&>(control);
    for (int i = 0; i < combo.GetCount(); ++i) {
      if (idOf(combo.GetItemAt(i)) == id) {
        found = combo.GetItemAt(i);
        return WalkStep::kStop;
      }
    }
    return WalkStep::kPast;
  });
  return found;
}

const char* AccessibleRoleName(AccessibleRole role) {
  switch (role) {
    case AccessibleRole::kNone:
      return "none";
    case AccessibleRole::kFrame:
      return "frame";
    case AccessibleRole::kDialog:
      return "dialog";
    case AccessibleRole::kNotification:
      return "notification";
    case AccessibleRole::kPushButton:
      return "push button";
    case AccessibleRole::kComboBox:
      return "combo box";
    case AccessibleRole::kList:
      return "list";
    case AccessibleRole::kListItem:
      return "list item";
    case AccessibleRole::kLabel:
      return "label";
    case AccessibleRole::kProgressBar:
      return "progress bar";
    case AccessibleRole::kImage:
      return "image";
    case AccessibleRole::kLink:
      return "link";
    case AccessibleRole::kPanel:
      return "panel";
  }
  // A value outside the enumeration falls through the switch and reads as none.
  return "none";
}

}  // namespace ui
