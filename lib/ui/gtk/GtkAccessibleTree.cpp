#include "ui/gtk/GtkAccessibleTree.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <initializer_list>
#include <set>
#include <string>
#include <utility>

#include "ui/gtk/GtkControlAccessible.h"

namespace ui {
namespace {

constexpr unsigned Bit(AccessibleChange change) {
  return 1u << static_cast<unsigned>(change);
}

bool HoldsObject(const std::vector<AtkObject*>& objects, AtkObject* object) {
  return std::find(objects.begin(), objects.end(), object) != objects.end();
}

// The object's state takes its new value, and ATK hears of it once per ATK state that stands for it.
void NotifyState(AtkObject* object, bool& kept, bool now, std::initializer_list<AtkStateType> states) {
  if (kept == now) return;
  kept = now;
  for (const AtkStateType state : states) atk_object_notify_state_change(object, state, now);
}

// Compares one object with its node as read now, for the kinds of change announced. The parent of an
// object whose selected state changed joins `reselected`.
void AnnounceOn(AtkObject* object, const AccessibleNode& node, unsigned kinds,
                std::vector<AtkObject*>& reselected) {
  AccessibleNode& kept = ControlDataOf(object).node;
  if ((kinds & Bit(AccessibleChange::kName)) && kept.name != node.name) {
    kept.name = node.name;
    atk_object_set_name(object, kept.name.c_str());
  }
  AccessibleStates& s = kept.states;
  const AccessibleStates& n = node.states;
  if (kinds & Bit(AccessibleChange::kState)) {
    NotifyState(object, s.enabled, n.enabled, {ATK_STATE_ENABLED, ATK_STATE_SENSITIVE});
    NotifyState(object, s.showing, n.showing, {ATK_STATE_VISIBLE, ATK_STATE_SHOWING});
    NotifyState(object, s.focusable, n.focusable, {ATK_STATE_FOCUSABLE});
    AtkObject* parent = atk_object_get_parent(object);
    if (s.selected != n.selected && parent && !HoldsObject(reselected, parent)) reselected.push_back(parent);
    NotifyState(object, s.selected, n.selected, {ATK_STATE_SELECTED});
    NotifyState(object, s.expanded, n.expanded, {ATK_STATE_EXPANDED});
  }
  if (kinds & Bit(AccessibleChange::kFocus)) NotifyState(object, s.focused, n.focused, {ATK_STATE_FOCUSED});
  if ((kinds & Bit(AccessibleChange::kValue)) && kept.value != node.value && ATK_IS_VALUE(object)) {
    kept.value = node.value;
    g_object_notify(G_OBJECT(object), "accessible-value");
    g_signal_emit_by_name(object, "value-changed", static_cast<double>(node.value),
                          std::to_string(node.value).c_str());
  }
}

// The node's own parts, without its children (its object keeps them as ids).
AccessibleNode Own(const AccessibleNode& node) {
  AccessibleNode own = node;
  own.children.clear();
  return own;
}

// The id of the focused node under `node`; 0 when none is focused.
std::uintptr_t FocusedId(const AccessibleNode& node) {
  for (const AccessibleNode& child : node.children) {
    if (child.states.focused) return child.id;
    if (const std::uintptr_t id = FocusedId(child)) return id;
  }
  return 0;
}

bool Holds(const std::vector<std::uintptr_t>& ids, std::uintptr_t id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

AtkTree::AtkTree(AtkObject* window, HostWindowEvents& events) : window_(window), events_(&events) {}

AtkTree::~AtkTree() {
  Detach();
}

void AtkTree::Detach() {
  events_ = nullptr;
  for (auto& [id, object] : objects_) {
    DropControlAccessible(object);
    g_object_unref(object);
  }
  objects_.clear();
  windowChildren_.clear();
  windowNode_ = AccessibleNode{};
}

void AtkTree::Changed(AccessibleChange change) {
  // Until an assistive technology has asked for the tree there is nobody to tell: its first question
  // reads the tree as it is then.
  if (built_) Refresh(Bit(change));
}

const AccessibleNode& AtkTree::Window() {
  Build();
  return windowNode_;
}

int AtkTree::CountWindowChildren() {
  Build();
  return static_cast<int>(windowChildren_.size());
}

AtkObject* AtkTree::RefWindowChild(int index) {
  Build();
  if (index < 0 || index >= static_cast<int>(windowChildren_.size())) return nullptr;
  return RefObject(windowChildren_[static_cast<std::size_t>(index)]);
}

AtkObject* AtkTree::RefObject(std::uintptr_t id) const {
  const auto found = objects_.find(id);
  return found == objects_.end() ? nullptr : ATK_OBJECT(g_object_ref(found->second));
}

bool AtkTree::ScheduleAction(std::uintptr_t id) {
  if (!events_) return false;
  Later([](AtkTree& tree, std::uintptr_t node) { tree.events_->OnAccessibleAction(node); }, id);
  return true;
}

void AtkTree::WindowActivated() {
  if (events_) Later([](AtkTree& tree, std::uintptr_t) { tree.TellFocus(); }, 0);
}

void AtkTree::Later(void (*job)(AtkTree&, std::uintptr_t), std::uintptr_t id) {
  struct Pending {
    std::weak_ptr<bool> alive;
    AtkTree* tree;
    void (*job)(AtkTree&, std::uintptr_t);
    std::uintptr_t id;
  };
  g_idle_add(
      [](gpointer p) -> gboolean {
        std::unique_ptr<Pending> pending(static_cast<Pending*>(p));
        if (!pending->alive.expired() && pending->tree->events_) pending->job(*pending->tree, pending->id);
        return G_SOURCE_REMOVE;
      },
      new Pending{alive_, this, job, id});
}

void AtkTree::TellFocus() {
  Build();
  if (refreshing_ || !built_) return;
  const auto found = objects_.find(FocusedId(events_->OnAccessibleTree()));
  if (found != objects_.end()) atk_object_notify_state_change(found->second, ATK_STATE_FOCUSED, TRUE);
}

GtkWidget* AtkTree::Widget() const {
  return gtk_accessible_get_widget(GTK_ACCESSIBLE(window_));
}

void AtkTree::Build() {
  if (built_ || refreshing_ || !events_) return;
  refreshing_ = true;
  const AccessibleNode tree = events_->OnAccessibleTree();
  windowNode_ = Own(tree);
  std::set<std::uintptr_t> seen;
  windowChildren_ = SyncChildren(window_, {}, tree.children, false, seen);
  built_ = true;
  refreshing_ = false;
}

// Reading the tree lays the window out, which may announce more changes: they are read in the next
// round.
void AtkTree::Refresh(unsigned kinds) {
  pending_ |= kinds;
  if (refreshing_) return;
  refreshing_ = true;
  while (pending_ != 0 && events_) {
    unsigned now = std::exchange(pending_, 0u);
    const bool announced = (now & Bit(AccessibleChange::kAnnouncement)) != 0;
    // The notification may be new, and its text is.
    if (announced) now |= Bit(AccessibleChange::kChildren) | Bit(AccessibleChange::kName);
    const AccessibleNode tree = events_->OnAccessibleTree();
    if (now & Bit(AccessibleChange::kChildren)) {
      const std::uintptr_t focused = FocusedId(tree);
      const bool focusedKnown = objects_.count(focused) != 0;
      std::set<std::uintptr_t> seen;
      windowChildren_ = SyncChildren(window_, windowChildren_, tree.children, true, seen);
      // A control made already focused (a page shown with the focus on its button): its arrival alone
      // does not tell that the focus is there.
      if (focused != 0 && !focusedKnown)
        atk_object_notify_state_change(objects_.at(focused), ATK_STATE_FOCUSED, TRUE);
      for (auto it = objects_.begin(); it != objects_.end();) {
        if (seen.count(it->first)) {
          ++it;
          continue;
        }
        DropControlAccessible(it->second);
        g_object_unref(it->second);
        it = objects_.erase(it);
      }
    }
    CompareWindow(tree, now);
    std::vector<AtkObject*> reselected;
    Compare(tree.children, now, reselected);
    // A list's selection is its combo's too.
    for (AtkObject* list : reselected) {
      g_signal_emit_by_name(list, "selection-changed");
      AtkObject* combo = atk_object_get_parent(list);
      if (combo && ATK_IS_SELECTION(combo) && !HoldsObject(reselected, combo))
        g_signal_emit_by_name(combo, "selection-changed");
    }
    // Screen readers speak a notification as it shows.
    if (announced) {
      for (const AccessibleNode& node : tree.children) {
        const auto found = objects_.find(node.id);
        if (node.role == AccessibleRole::kNotification && found != objects_.end())
          atk_object_notify_state_change(found->second, ATK_STATE_SHOWING, TRUE);
      }
    }
  }
  refreshing_ = false;
}

// Brings the objects of `nodes` under parent in step with them (made where new, placed, with their roles
// and bounds); returns their ids in order. A new object comes with all its node's parts, and only its
// arrival is announced.
std::vector<std::uintptr_t> AtkTree::SyncChildren(AtkObject* parent,
                                                  const std::vector<std::uintptr_t>& before,
                                                  const std::vector<AccessibleNode>& nodes, bool announce,
                                                  std::set<std::uintptr_t>& seen) {
  std::vector<std::uintptr_t> after;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const AccessibleNode& node = nodes[i];
    after.push_back(node.id);
    seen.insert(node.id);
    auto found = objects_.find(node.id);
    const bool fresh = found == objects_.end();
    if (fresh) found = objects_.emplace(node.id, NewControlAccessible(*this, node.role)).first;
    AtkObject* object = found->second;
    ControlData& data = ControlDataOf(object);
    if (fresh) {
      data.node = Own(node);
      atk_object_set_name(object, node.name.c_str());
    } else {
      data.node.role = node.role;
      data.node.bounds = node.bounds;
      data.node.hasAction = node.hasAction;
    }
    data.index = static_cast<int>(i);
    if (atk_object_get_parent(object) != parent) atk_object_set_parent(object, parent);
    atk_object_set_role(object, ToAtkRole(node.role));
    data.children = SyncChildren(object, data.children, node.children, announce && !fresh, seen);
    if (announce && !Holds(before, node.id))
      g_signal_emit_by_name(parent, "children-changed::add", static_cast<guint>(i), object);
  }
  if (announce) {
    for (std::size_t i = 0; i < before.size(); ++i) {
      if (Holds(after, before[i])) continue;
      const auto gone = objects_.find(before[i]);
      if (gone != objects_.end())
        g_signal_emit_by_name(parent, "children-changed::remove", static_cast<guint>(i), gone->second);
    }
  }
  return after;
}

void AtkTree::CompareWindow(const AccessibleNode& root, unsigned kinds) {
  windowNode_.role = root.role;
  windowNode_.bounds = root.bounds;
  if (kinds & Bit(AccessibleChange::kName)) {
    const bool renamed = windowNode_.name != root.name;
    const bool redescribed = windowNode_.description != root.description;
    windowNode_.name = root.name;
    windowNode_.description = root.description;
    if (renamed) g_object_notify(G_OBJECT(window_), "accessible-name");
    if (redescribed) g_object_notify(G_OBJECT(window_), "accessible-description");
  }
  if (kinds & Bit(AccessibleChange::kState))
    NotifyState(window_, windowNode_.states.modal, root.states.modal, {ATK_STATE_MODAL});
}

void AtkTree::Compare(const std::vector<AccessibleNode>& nodes, unsigned kinds,
                      std::vector<AtkObject*>& reselected) {
  for (const AccessibleNode& node : nodes) {
    const auto found = objects_.find(node.id);
    if (found != objects_.end()) AnnounceOn(found->second, node, kinds, reselected);
    Compare(node.children, kinds, reselected);
  }
}

}  // namespace ui
