/*
 * Builds one ATK object per node of the accessible tree. Each object carries a heap ControlData
 * holding its tree, its node without children, its children's ids and its index in the parent. The
 * children, index, states, action and extents vfuncs answer from that data. The tree fills it in
 * while syncing, and reaches the next level through AtkTree::RefObject. Once DropControlAccessible
 * clears the tree pointer, the object reports itself defunct, hands out no children, runs no
 * action and reports zero extents.
 */
#include "ui/gtk/GtkControlAccessible.h"

#include <gtk/gtk.h>

#include <algorithm>

#include "ui/gtk/GtkAccessibleTree.h"
#include "ui/gtk/GtkProgressAccessible.h"
#include "ui/gtk/GtkSelectionAccessible.h"

namespace ui {
namespace {

// The ControlData was allocated in control_accessible_init.
void ControlAccessibleFinalize(GObject* object) {
  delete reinterpret_cast<ControlAccessible*>(object)->data;
  // Named, not the class's parent: a progress bar's or a combo's object is one class further down.
  G_OBJECT_CLASS(g_type_class_peek(ATK_TYPE_OBJECT))->finalize(object);
}

// The count comes from the ids kept at the last sync.
gint ControlChildren(AtkObject* object) {
  return static_cast<gint>(ControlDataOf(object).children.size());
}

AtkObject* ControlRefChild(AtkObject* object, gint index) {
  const ControlData& data = ControlDataOf(object);
  // A dropped object hands out no children.
  if (!data.tree || index < 0 || index >= static_cast<gint>(data.children.size())) return nullptr;
  return data.tree->RefObject(data.children[static_cast<std::size_t>(index)]);
}

// Set by the tree's sync to the node's place among its siblings.
gint ControlIndex(AtkObject* object) {
  return ControlDataOf(object).index;
}

AtkStateSet* ControlStates(AtkObject* object) {
  AtkStateSet* set = atk_state_set_new();
  const ControlData& data = ControlDataOf(object);
  // Dropped: only the defunct state is reported.
  if (!data.tree) {
    atk_state_set_add_state(set, ATK_STATE_DEFUNCT);
    return set;
  }
  const AccessibleStates& s = data.node.states;
  if (s.enabled) {
    atk_state_set_add_state(set, ATK_STATE_ENABLED);
    atk_state_set_add_state(set, ATK_STATE_SENSITIVE);
  }
  if (s.showing) {
    atk_state_set_add_state(set, ATK_STATE_VISIBLE);
    atk_state_set_add_state(set, ATK_STATE_SHOWING);
  }
  if (s.focusable) atk_state_set_add_state(set, ATK_STATE_FOCUSABLE);
  if (s.focused) atk_state_set_add_state(set, ATK_STATE_FOCUSED);
  // Selectable and expandable come from the role, not from the node's states.
  if (data.node.role == AccessibleRole::kListItem) atk_state_set_add_state(set, ATK_STATE_SELECTABLE);
  if (s.selected) atk_state_set_add_state(set, ATK_STATE_SELECTED);
  if (data.node.role == AccessibleRole::kComboBox) atk_state_set_add_state(set, ATK_STATE_EXPANDABLE);
  if (s.expanded) atk_state_set_add_state(set, ATK_STATE_EXPANDED);
  return set;
}

gboolean DoAction(AtkAction* action, gint index) {
  const ControlData& data = ControlDataOf(ATK_OBJECT(action));
  // Only action 0 runs. The action is queued on the loop, so the call returns at once; it fails
  // when the tree has no events left.
  return index == 0 && data.tree && data.node.hasAction && data.tree->ScheduleAction(data.node.id);
}
gint ActionCount(AtkAction* action) {
  return ControlDataOf(ATK_OBJECT(action)).node.hasAction ? 1 : 0;
}
// The one action's name, and only when the node has an action.
const gchar* ActionName(AtkAction* action, gint index) {
  return index == 0 && ControlDataOf(ATK_OBJECT(action)).node.hasAction ? "click" : nullptr;
}

void ActionInit(AtkActionIface* iface) {
  iface->do_action = DoAction;
  iface->get_n_actions = ActionCount;
  iface->get_name = ActionName;
}

// Node bounds are device pixels in the window; ATK wants GTK's (scaled) pixels on the screen or in the
// window.
void Extents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height, AtkCoordType type) {
  *x = *y = *width = *height = 0;
  const ControlData& data = ControlDataOf(ATK_OBJECT(component));
  GtkWidget* widget = data.tree ? data.tree->Widget() : nullptr;
  GdkWindow* window = widget ? gtk_widget_get_window(widget) : nullptr;
  if (!window) return;
  // The floor of 1 keeps a reported scale of 0 from dividing by zero.
  const int scale = std::max(1, gtk_widget_get_scale_factor(widget));
  const Rect& r = data.node.bounds;
  *x = r.x / scale;
  *y = r.y / scale;
  *width = r.width / scale;
  *height = r.height / scale;
  if (type == ATK_XY_SCREEN) {
    int originX = 0, originY = 0;
    // Screen coordinates add the GdkWindow's origin; window coordinates stay relative to it.
    gdk_window_get_origin(window, &originX, &originY);
    *x += originX;
    *y += originY;
  }
}

void ComponentInit(AtkComponentIface* iface) {
  iface->get_extents = Extents;
}

}  // namespace

static void control_accessible_class_init(ControlAccessibleClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = ControlAccessibleFinalize;
  AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
  atk->get_n_children = ControlChildren;
  atk->ref_child = ControlRefChild;
  atk->get_index_in_parent = ControlIndex;
  atk->ref_state_set = ControlStates;
}

static void control_accessible_init(ControlAccessible* self) {
  self->data = new ControlData;
}

G_DEFINE_TYPE_WITH_CODE(ControlAccessible, control_accessible, ATK_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_ACTION, ActionInit)
                            G_IMPLEMENT_INTERFACE(ATK_TYPE_COMPONENT, ComponentInit))

AtkObject* NewControlAccessible(AtkTree& tree, AccessibleRole role) {
  // The class is fixed when the object is made: a node whose role changes later keeps its object
  // and gets only the new ATK role.
  GType type = control_accessible_get_type();
  if (role == AccessibleRole::kProgressBar) type = progress_accessible_get_type();
  if (role == AccessibleRole::kComboBox || role == AccessibleRole::kList)
    type = selection_accessible_get_type();
  auto* object = ATK_OBJECT(g_object_new(type, nullptr));
  // The object holds the tree by pointer; DropControlAccessible clears it.
  ControlDataOf(object).tree = &tree;
  atk_object_initialize(object, nullptr);
  // Returns the single reference from g_object_new, which the tree's map keeps and releases when
  // it drops the object.
  return object;
}

ControlData& ControlDataOf(AtkObject* object) {
  // Only valid on objects of this class or its progress and selection subclasses.
  return *reinterpret_cast<ControlAccessible*>(object)->data;
}

void DropControlAccessible(AtkObject* object) {
  // From here every vfunc sees a null tree.
  ControlDataOf(object).tree = nullptr;
  atk_object_notify_state_change(object, ATK_STATE_DEFUNCT, TRUE);
}

AtkRole ToAtkRole(AccessibleRole role) {
  switch (role) {
    case AccessibleRole::kFrame:
      return ATK_ROLE_FRAME;
    case AccessibleRole::kDialog:
      return ATK_ROLE_DIALOG;
    case AccessibleRole::kNotification:
      return ATK_ROLE_NOTIFICATION;
    case AccessibleRole::kPushButton:
      return ATK_ROLE_PUSH_BUTTON;
    case AccessibleRole::kComboBox:
      return ATK_ROLE_COMBO_BOX;
    case AccessibleRole::kList:
      return ATK_ROLE_LIST;
    case AccessibleRole::kListItem:
      return ATK_ROLE_LIST_ITEM;
    case AccessibleRole::kLabel:
      return ATK_ROLE_LABEL;
    case AccessibleRole::kProgressBar:
      return ATK_ROLE_PROGRESS_BAR;
    case AccessibleRole::kImage:
      return ATK_ROLE_IMAGE;
    case AccessibleRole::kLink:
      return ATK_ROLE_LINK;
    case AccessibleRole::kPanel:
      return ATK_ROLE_PANEL;
    case AccessibleRole::kNone:
      break;
  }
  // kNone, and any value not listed, maps to the unknown role.
  return ATK_ROLE_UNKNOWN;
}

}  // namespace ui
