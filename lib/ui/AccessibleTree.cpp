#include "ui/AccessibleTree.h"

#include "ui/controls/ContainerUI.h"

namespace ui {
namespace {

void Collect(const CControlUI& control, std::vector<AccessibleNode>& out) {
  if (!control.IsVisible()) return;
  if (control.GetAccessibleRole() != AccessibleRole::kNone) {
    AccessibleNode node;
    control.DescribeAccessible(node);
    out.push_back(std::move(node));
    return;
  }
  if (const auto* container = dynamic_cast<const CContainerUI*>(&control)) {
    for (int i = 0; i < container->GetCount(); ++i) Collect(*container->GetItemAt(i), out);
  }
}

void CollectIds(const AccessibleNode& node, std::vector<std::uintptr_t>& out) {
  out.push_back(node.id);
  for (const AccessibleNode& child : node.children) CollectIds(child, out);
}

}  // namespace

AccessibleNode BuildAccessibleTree(const CControlUI& root, AccessibleRole windowRole) {
  AccessibleNode tree;
  tree.role = windowRole;
  Collect(root, tree.children);
  return tree;
}

std::vector<std::uintptr_t> AccessibleIds(const AccessibleNode& tree) {
  std::vector<std::uintptr_t> ids;
  CollectIds(tree, ids);
  return ids;
}

CControlUI* FindAccessibleControl(CControlUI& root, std::uintptr_t id) {
  if (!root.IsVisible()) return nullptr;
  if (reinterpret_cast<std::uintptr_t>(&root) == id) return &root;
  if (root.GetAccessibleRole() == AccessibleRole::kComboBox) {
    // A combo's items are reached only through the combo.
    auto& combo = static_cast<CContainerUI&>(root);
    for (int i = 0; i < combo.GetCount(); ++i) {
      if (reinterpret_cast<std::uintptr_t>(combo.GetItemAt(i)) == id) return combo.GetItemAt(i);
    }
    return nullptr;
  }
  if (auto* container = dynamic_cast<CContainerUI*>(&root)) {
    for (int i = 0; i < container->GetCount(); ++i) {
      if (CControlUI* found = FindAccessibleControl(*container->GetItemAt(i), id)) return found;
    }
  }
  return nullptr;
}

const char* AccessibleRoleName(AccessibleRole role) {
  switch (role) {
    case AccessibleRole::kNone:
      return "none";
    case AccessibleRole::kFrame:
      return "frame";
    case AccessibleRole::kDialog:
      return "dialog";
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
  }
  return "none";
}

}  // namespace ui
