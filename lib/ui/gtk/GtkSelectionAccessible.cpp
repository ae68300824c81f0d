/*
 * Gives combo and list ATK objects the AtkSelection interface, worked out afresh on each call from
 * the ControlData of the object and of its items: an item is selected when its node has the
 * selected state. Items are fetched from the tree by id with a reference taken, and each function
 * releases every reference it does not hand back. An object with no tree has no selection.
 */
#include "ui/gtk/GtkSelectionAccessible.h"

#include <vector>

#include "ui/gtk/GtkAccessibleTree.h"
#include "ui/gtk/GtkControlAccessible.h"

namespace ui {
namespace {

struct SelectionAccessible {
  ControlAccessible parent;
};
struct SelectionAccessibleClass {
  ControlAccessibleClass parentClass;
};

// The selected items under the object, in order: its own children for a list, its list's for a combo.
std::vector<AtkObject*> SelectedItems(AtkSelection* selection) {
  std::vector<AtkObject*> selected;
  const ControlData& data = ControlDataOf(ATK_OBJECT(selection));
  if (!data.tree) return selected;
  const std::vector<std::uintptr_t>* items = &data.children;
  std::vector<std::uintptr_t> listItems;
  // A combo's list is taken to be its first child, and the list's children are its items.
  if (data.node.role == AccessibleRole::kComboBox && !data.children.empty()) {
    AtkObject* list = data.tree->RefObject(data.children.front());
    // A list id with no object in the tree leaves the selection empty.
    if (!list) return selected;
    // The ids are copied before the list's reference is dropped.
    listItems = ControlDataOf(list).children;
    g_object_unref(list);
    items = &listItems;
  }
  for (const std::uintptr_t id : *items) {
    AtkObject* item = data.tree->RefObject(id);
    // Ids with no object are skipped.
    if (!item) continue;
    if (ControlDataOf(item).node.states.selected) {
      selected.push_back(item);
    } else {
      // Only the references to selected items are kept; they belong to the caller.
      g_object_unref(item);
    }
  }
  return selected;
}

void Release(const std::vector<AtkObject*>& objects) {
  for (AtkObject* object : objects) g_object_unref(object);
}

AtkObject* RefSelection(AtkSelection* selection, gint index) {
  std::vector<AtkObject*> selected = SelectedItems(selection);
  AtkObject* found = nullptr;
  // An index outside the selection returns null after releasing every reference.
  if (index >= 0 && index < static_cast<gint>(selected.size())) {
    found = selected[static_cast<std::size_t>(index)];
    // The returned item leaves the vector so that Release keeps its reference: with three selected
    // and index 1, the other two are released.
    selected.erase(selected.begin() + index);
  }
  Release(selected);
  return found;
}

gint SelectionCount(AtkSelection* selection) {
  const std::vector<AtkObject*> selected = SelectedItems(selection);
  Release(selected);
  // The vector still holds its pointers after Release, so its size is still the count.
  return static_cast<gint>(selected.size());
}

// By the object's own children: a list's items; a combo's one child, its list, is never selected.
gboolean IsChildSelected(AtkSelection* selection, gint index) {
  const ControlData& data = ControlDataOf(ATK_OBJECT(selection));
  // Only a list answers by its children; for a combo the answer is always FALSE.
  if (!data.tree || data.node.role != AccessibleRole::kList || index < 0 ||
      index >= static_cast<gint>(data.children.size()))
    return FALSE;
  AtkObject* item = data.tree->RefObject(data.children[static_cast<std::size_t>(index)]);
  if (!item) return FALSE;
  const bool selected = ControlDataOf(item).node.states.selected;
  g_object_unref(item);
  return selected;
}

void SelectionInit(AtkSelectionIface* iface) {
  iface->ref_selection = RefSelection;
  iface->get_selection_count = SelectionCount;
  iface->is_child_selected = IsChildSelected;
}

}  // namespace

static void selection_accessible_class_init(SelectionAccessibleClass*) {}
static void selection_accessible_init(SelectionAccessible*) {}

G_DEFINE_TYPE_WITH_CODE(SelectionAccessible, selection_accessible, control_accessible_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_SELECTION, SelectionInit))

}  // namespace ui
