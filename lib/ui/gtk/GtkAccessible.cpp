#include "ui/gtk/GtkAccessible.h"

#include <atk/atk.h>
#include <gtk/gtk-a11y.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace ui {
namespace {

constexpr char kEventsKey[] = "wizard-host-events";
constexpr char kTreeKey[] = "wizard-accessible-tree";

class AccessibleTree;

// What an ATK object of a control knows: its node as last built, where it sits, and its tree (null once
// the window is gone: the object is then defunct).
struct ControlData {
  AccessibleTree* tree = nullptr;
  AccessibleNode node;
  int index = 0;
  bool announced = false;  // its first states have been given
};

struct ControlAccessible {
  AtkObject parent;
  ControlData* data;
};
struct ControlAccessibleClass {
  AtkObjectClass parentClass;
};

GType control_accessible_get_type();
GType progress_accessible_get_type();

ControlData& DataOf(AtkObject* object) {
  return *reinterpret_cast<ControlAccessible*>(object)->data;
}

AtkRole ToAtkRole(AccessibleRole role) {
  switch (role) {
    case AccessibleRole::kFrame:
      return ATK_ROLE_FRAME;
    case AccessibleRole::kDialog:
      return ATK_ROLE_DIALOG;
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
    case AccessibleRole::kNone:
      break;
  }
  return ATK_ROLE_UNKNOWN;
}

// The ATK objects of one window. The toolkit's tree is read again at every announced change and each
// object compared with its node, so that names, states, values and children are announced as they
// change, whatever changed them.
class AccessibleTree {
 public:
  AccessibleTree(AtkObject* window, HostWindowEvents& events) : window_(window), events_(&events) {}
  ~AccessibleTree() { Detach(); }
  AccessibleTree(const AccessibleTree&) = delete;
  AccessibleTree& operator=(const AccessibleTree&) = delete;

  void Detach() {
    events_ = nullptr;
    for (auto& [id, object] : objects_) Drop(object);
    objects_.clear();
    windowChildren_.clear();
  }

  int CountWindowChildren() {
    Refresh(false);
    return static_cast<int>(windowChildren_.size());
  }
  AtkObject* RefWindowChild(int index) {
    Refresh(false);
    if (index < 0 || index >= static_cast<int>(windowChildren_.size())) return nullptr;
    return RefObject(windowChildren_[static_cast<std::size_t>(index)]);
  }
  AtkObject* RefObject(std::uintptr_t id) {
    const auto found = objects_.find(id);
    return found == objects_.end() ? nullptr : ATK_OBJECT(g_object_ref(found->second));
  }

  void Changed() { Refresh(true); }

  // Runs the node's action from the loop: an assistive technology waits for the answer to its call,
  // and the action may run a modal dialog.
  bool ScheduleAction(std::uintptr_t id) {
    if (!events_) return false;
    struct Pending {
      std::weak_ptr<bool> alive;
      AccessibleTree* tree;
      std::uintptr_t id;
    };
    g_idle_add(
        [](gpointer p) -> gboolean {
          std::unique_ptr<Pending> pending(static_cast<Pending*>(p));
          if (!pending->alive.expired() && pending->tree->events_)
            pending->tree->events_->OnAccessibleAction(pending->id);
          return G_SOURCE_REMOVE;
        },
        new Pending{alive_, this, id});
    return true;
  }

  GtkWidget* Widget() const { return gtk_accessible_get_widget(GTK_ACCESSIBLE(window_)); }

 private:
  void Refresh(bool announce) {
    if (!events_) return;
    if (refreshing_) {
      again_ = true;
      return;
    }
    if (!announce && built_) return;
    refreshing_ = true;
    do {
      again_ = false;
      const AccessibleNode tree = events_->OnAccessibleTree();
      std::set<std::uintptr_t> seen;
      windowChildren_ = Sync(window_, windowChildren_, tree.children, announce && built_, seen);
      for (auto it = objects_.begin(); it != objects_.end();) {
        if (seen.count(it->first)) {
          ++it;
        } else {
          Drop(it->second);
          it = objects_.erase(it);
        }
      }
      built_ = true;
    } while (again_ && events_);
    refreshing_ = false;
  }

  // Brings the objects of nodes under parent in step with them; returns their ids in order.
  std::vector<std::uintptr_t> Sync(AtkObject* parent, const std::vector<std::uintptr_t>& before,
                                   const std::vector<AccessibleNode>& nodes, bool announce,
                                   std::set<std::uintptr_t>& seen) {
    std::vector<std::uintptr_t> after;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      const AccessibleNode& node = nodes[i];
      after.push_back(node.id);
      seen.insert(node.id);
      AtkObject* object = Update(parent, static_cast<int>(i), node, announce, seen);
      if (announce && std::find(before.begin(), before.end(), node.id) == before.end())
        g_signal_emit_by_name(parent, "children-changed::add", static_cast<guint>(i), object);
    }
    if (announce) {
      for (std::size_t i = 0; i < before.size(); ++i) {
        if (std::find(after.begin(), after.end(), before[i]) != after.end()) continue;
        const auto gone = objects_.find(before[i]);
        if (gone != objects_.end())
          g_signal_emit_by_name(parent, "children-changed::remove", static_cast<guint>(i), gone->second);
      }
    }
    return after;
  }

  AtkObject* Update(AtkObject* parent, int index, const AccessibleNode& node, bool announce,
                    std::set<std::uintptr_t>& seen) {
    auto found = objects_.find(node.id);
    if (found == objects_.end()) {
      const GType type = node.role == AccessibleRole::kProgressBar ? progress_accessible_get_type()
                                                                   : control_accessible_get_type();
      auto* object = ATK_OBJECT(g_object_new(type, nullptr));
      DataOf(object).tree = this;
      atk_object_initialize(object, nullptr);
      found = objects_.emplace(node.id, object).first;
    }
    AtkObject* object = found->second;
    ControlData& data = DataOf(object);
    const AccessibleNode before = data.node;
    std::vector<std::uintptr_t> childIds;
    for (const AccessibleNode& child : before.children) childIds.push_back(child.id);
    data.node = node;
    data.index = index;
    if (atk_object_get_parent(object) != parent) atk_object_set_parent(object, parent);
    atk_object_set_role(object, ToAtkRole(node.role));
    if (node.name != before.name || !data.announced) atk_object_set_name(object, node.name.c_str());
    Sync(object, childIds, node.children, announce, seen);
    if (data.announced && announce) AnnounceStates(object, before, node);
    data.announced = true;
    return object;
  }

  static void AnnounceStates(AtkObject* object, const AccessibleNode& before, const AccessibleNode& now) {
    const AccessibleStates& a = before.states;
    const AccessibleStates& b = now.states;
    if (a.enabled != b.enabled) {
      atk_object_notify_state_change(object, ATK_STATE_ENABLED, b.enabled);
      atk_object_notify_state_change(object, ATK_STATE_SENSITIVE, b.enabled);
    }
    if (a.showing != b.showing) atk_object_notify_state_change(object, ATK_STATE_SHOWING, b.showing);
    if (a.selected != b.selected) atk_object_notify_state_change(object, ATK_STATE_SELECTED, b.selected);
    if (a.expanded != b.expanded) atk_object_notify_state_change(object, ATK_STATE_EXPANDED, b.expanded);
    if (a.focused != b.focused) atk_object_notify_state_change(object, ATK_STATE_FOCUSED, b.focused);
    if (before.value != now.value) {
      g_object_notify(G_OBJECT(object), "accessible-value");
      g_signal_emit_by_name(object, "value-changed", static_cast<double>(now.value),
                            std::to_string(now.value).c_str());
    }
  }

  static void Drop(AtkObject* object) {
    DataOf(object).tree = nullptr;
    atk_object_notify_state_change(object, ATK_STATE_DEFUNCT, TRUE);
    g_object_unref(object);
  }

  AtkObject* window_;
  HostWindowEvents* events_;
  std::map<std::uintptr_t, AtkObject*> objects_;
  std::vector<std::uintptr_t> windowChildren_;
  bool built_ = false;
  bool refreshing_ = false;
  bool again_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// ---- The ATK object of a control.

void ControlAccessibleFinalize(GObject* object) {
  delete reinterpret_cast<ControlAccessible*>(object)->data;
  // Named, not the class's parent: a progress bar's object is one class further down.
  G_OBJECT_CLASS(g_type_class_peek(ATK_TYPE_OBJECT))->finalize(object);
}

gint ControlChildren(AtkObject* object) {
  return static_cast<gint>(DataOf(object).node.children.size());
}

AtkObject* ControlRefChild(AtkObject* object, gint index) {
  const ControlData& data = DataOf(object);
  if (!data.tree || index < 0 || index >= static_cast<gint>(data.node.children.size())) return nullptr;
  return data.tree->RefObject(data.node.children[static_cast<std::size_t>(index)].id);
}

gint ControlIndex(AtkObject* object) {
  return DataOf(object).index;
}

AtkStateSet* ControlStates(AtkObject* object) {
  AtkStateSet* set = atk_state_set_new();
  const ControlData& data = DataOf(object);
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
  if (data.node.role == AccessibleRole::kListItem) atk_state_set_add_state(set, ATK_STATE_SELECTABLE);
  if (s.selected) atk_state_set_add_state(set, ATK_STATE_SELECTED);
  if (data.node.role == AccessibleRole::kComboBox) atk_state_set_add_state(set, ATK_STATE_EXPANDABLE);
  if (s.expanded) atk_state_set_add_state(set, ATK_STATE_EXPANDED);
  return set;
}

gboolean DoAction(AtkAction* action, gint index) {
  const ControlData& data = DataOf(ATK_OBJECT(action));
  return index == 0 && data.tree && data.node.hasAction && data.tree->ScheduleAction(data.node.id);
}
gint ActionCount(AtkAction* action) {
  return DataOf(ATK_OBJECT(action)).node.hasAction ? 1 : 0;
}
const gchar* ActionName(AtkAction* action, gint index) {
  return index == 0 && DataOf(ATK_OBJECT(action)).node.hasAction ? "click" : nullptr;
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
  const ControlData& data = DataOf(ATK_OBJECT(component));
  GtkWidget* widget = data.tree ? data.tree->Widget() : nullptr;
  GdkWindow* window = widget ? gtk_widget_get_window(widget) : nullptr;
  if (!window) return;
  const int scale = std::max(1, gtk_widget_get_scale_factor(widget));
  const Rect& r = data.node.bounds;
  *x = r.x / scale;
  *y = r.y / scale;
  *width = r.width / scale;
  *height = r.height / scale;
  if (type == ATK_XY_SCREEN) {
    int originX = 0, originY = 0;
    gdk_window_get_origin(window, &originX, &originY);
    *x += originX;
    *y += originY;
  }
}

void ComponentInit(AtkComponentIface* iface) {
  iface->get_extents = Extents;
}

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

// ---- A progress bar's object: a control with a value from 0 to 100.

struct ProgressAccessible {
  ControlAccessible parent;
};
struct ProgressAccessibleClass {
  ControlAccessibleClass parentClass;
};

double ValueOf(AtkValue* value) {
  return std::max(0, DataOf(ATK_OBJECT(value)).node.value);
}

void CurrentValue(AtkValue* value, GValue* out) {
  g_value_init(out, G_TYPE_DOUBLE);
  g_value_set_double(out, ValueOf(value));
}
void MinimumValue(AtkValue*, GValue* out) {
  g_value_init(out, G_TYPE_DOUBLE);
  g_value_set_double(out, 0);
}
void MaximumValue(AtkValue*, GValue* out) {
  g_value_init(out, G_TYPE_DOUBLE);
  g_value_set_double(out, 100);
}
void ValueAndText(AtkValue* value, gdouble* current, gchar** text) {
  *current = ValueOf(value);
  if (text) *text = g_strdup_printf("%d%%", static_cast<int>(*current));
}
AtkRange* Range(AtkValue*) {
  return atk_range_new(0, 100, nullptr);
}

void ValueInit(AtkValueIface* iface) {
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  iface->get_current_value = CurrentValue;
  iface->get_minimum_value = MinimumValue;
  iface->get_maximum_value = MaximumValue;
  G_GNUC_END_IGNORE_DEPRECATIONS
  iface->get_value_and_text = ValueAndText;
  iface->get_range = Range;
}

static void progress_accessible_class_init(ProgressAccessibleClass*) {}
static void progress_accessible_init(ProgressAccessible*) {}

G_DEFINE_TYPE_WITH_CODE(ProgressAccessible, progress_accessible, control_accessible_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_VALUE, ValueInit))

// ---- The window's object: GTK's own, with the tree's objects as its children.

struct WindowAccessible {
  GtkWindowAccessible parent;
  AccessibleTree* tree;
};
struct WindowAccessibleClass {
  GtkWindowAccessibleClass parentClass;
};

GType window_accessible_get_type();

AccessibleTree* TreeOf(AtkObject* object) {
  return reinterpret_cast<WindowAccessible*>(object)->tree;
}

void WindowAccessibleInitialize(AtkObject* object, gpointer data) {
  ATK_OBJECT_CLASS(g_type_class_peek(GTK_TYPE_WINDOW_ACCESSIBLE))->initialize(object, data);
  GtkWidget* widget = GTK_WIDGET(data);
  auto* events = static_cast<HostWindowEvents*>(g_object_get_data(G_OBJECT(widget), kEventsKey));
  if (!events) return;
  auto* tree = new AccessibleTree(object, *events);
  reinterpret_cast<WindowAccessible*>(object)->tree = tree;
  g_object_set_data(G_OBJECT(widget), kTreeKey, tree);
}

void WindowAccessibleFinalize(GObject* object) {
  delete reinterpret_cast<WindowAccessible*>(object)->tree;
  G_OBJECT_CLASS(g_type_class_peek(GTK_TYPE_WINDOW_ACCESSIBLE))->finalize(object);
}

gint WindowChildren(AtkObject* object) {
  return TreeOf(object) ? TreeOf(object)->CountWindowChildren() : 0;
}

AtkObject* WindowRefChild(AtkObject* object, gint index) {
  return TreeOf(object) ? TreeOf(object)->RefWindowChild(index) : nullptr;
}

static void window_accessible_class_init(WindowAccessibleClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = WindowAccessibleFinalize;
  AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
  atk->initialize = WindowAccessibleInitialize;
  atk->get_n_children = WindowChildren;
  atk->ref_child = WindowRefChild;
}

static void window_accessible_init(WindowAccessible* self) {
  self->tree = nullptr;
}

G_DEFINE_TYPE(WindowAccessible, window_accessible, GTK_TYPE_WINDOW_ACCESSIBLE)

// ---- The window widget: a GtkWindow that asks for the window object above.

struct AccessibleWindow {
  GtkWindow parent;
};
struct AccessibleWindowClass {
  GtkWindowClass parentClass;
};

static void accessible_window_class_init(AccessibleWindowClass* klass) {
  gtk_widget_class_set_accessible_type(GTK_WIDGET_CLASS(klass), window_accessible_get_type());
}
static void accessible_window_init(AccessibleWindow*) {}

G_DEFINE_TYPE(AccessibleWindow, accessible_window, GTK_TYPE_WINDOW)

AccessibleTree* ExistingTree(GtkWidget* window) {
  return static_cast<AccessibleTree*>(g_object_get_data(G_OBJECT(window), kTreeKey));
}

}  // namespace

GtkWidget* NewAccessibleWindow(HostWindowEvents& events) {
  GtkWidget* window =
      GTK_WIDGET(g_object_new(accessible_window_get_type(), "type", GTK_WINDOW_TOPLEVEL, nullptr));
  g_object_set_data(G_OBJECT(window), kEventsKey, &events);
  return window;
}

void AnnounceAccessibleChange(GtkWidget* window, AccessibleChange, std::uintptr_t) {
  if (AccessibleTree* tree = ExistingTree(window)) tree->Changed();
}

void DetachAccessible(GtkWidget* window) {
  if (AccessibleTree* tree = ExistingTree(window)) tree->Detach();
  g_object_set_data(G_OBJECT(window), kTreeKey, nullptr);
  g_object_set_data(G_OBJECT(window), kEventsKey, nullptr);
}

}  // namespace ui
