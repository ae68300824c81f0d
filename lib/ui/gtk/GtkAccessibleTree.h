#pragma once

#include <atk/atk.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "ui/Host.h"

typedef struct _GtkWidget GtkWidget;

namespace ui {

// The ATK objects of one window, one per node of the toolkit's accessible tree, built when an assistive
// technology first asks. At each change the toolkit announces, the tree is read again and only what that
// kind of change is about is compared and announced on the objects:
//
//   change     what the objects emit
//   kChildren  children-changed::add and ::remove on the parent (new objects made, gone ones defunct;
//              roles, places and bounds follow without a signal); state-change::focused on a new object
//              that comes focused
//   kName      property-change::accessible-name
//   kState     state-change:: enabled and sensitive, visible and showing, focusable, selected, expanded;
//              selection-changed on the list of an item whose selected state changed, and on its combo
//   kFocus     state-change::focused, on the object that lost the focus and on the one that took it
//   kValue     property-change::accessible-value and value-changed
//   kAnnouncement  as kChildren and kName, then state-change::showing on the window's notification
//
// The window's own object takes its role, name, description and modal state from the tree's root; a
// kName change of the window emits property-change::accessible-name and ::accessible-description, a
// kState change state-change::modal.
//
// What a change does not cover keeps its last announced value until its own change comes.
//
// A window that takes the keyboard tells which of its objects has the focus, as GTK does for its own
// widgets: a screen reader speaks the window as it activates, then the object its events name. The tree
// is read then if nobody has asked for it yet, so that the events of its later changes are sent too.
class AtkTree {
 public:
  AtkTree(AtkObject* window, HostWindowEvents& events);
  ~AtkTree();
  AtkTree(const AtkTree&) = delete;
  AtkTree& operator=(const AtkTree&) = delete;

  // Cuts every object off the toolkit; they become defunct.
  void Detach();
  void Changed(AccessibleChange change);

  // The root node as last read (without children): the window's role, name, description and states.
  // Read first when no assistive technology has asked yet; role kNone once the window is gone.
  const AccessibleNode& Window();
  int CountWindowChildren();
  AtkObject* RefWindowChild(int index);
  // A new reference to the object of a node; null when the node has none.
  AtkObject* RefObject(std::uintptr_t id) const;
  // Runs the node's action from the loop: an assistive technology waits for the answer to its call, and
  // the action may run a modal dialog.
  bool ScheduleAction(std::uintptr_t id);
  // The window has taken the keyboard: the focused object is told from the loop, after GTK has told the
  // window's activation.
  void WindowActivated();
  GtkWidget* Widget() const;

 private:
  // Runs `job` from the loop while the tree still serves its window.
  void Later(void (*job)(AtkTree&, std::uintptr_t), std::uintptr_t id);
  void TellFocus();
  void Build();
  void Refresh(unsigned kinds);
  std::vector<std::uintptr_t> SyncChildren(AtkObject* parent, const std::vector<std::uintptr_t>& before,
                                           const std::vector<AccessibleNode>& nodes, bool announce,
                                           std::set<std::uintptr_t>& seen);
  void Compare(const std::vector<AccessibleNode>& nodes, unsigned kinds, std::vector<AtkObject*>& reselected);
  void CompareWindow(const AccessibleNode& root, unsigned kinds);

  AtkObject* window_;
  HostWindowEvents* events_;
  std::map<std::uintptr_t, AtkObject*> objects_;
  AccessibleNode windowNode_;
  std::vector<std::uintptr_t> windowChildren_;
  bool built_ = false;
  bool refreshing_ = false;
  unsigned pending_ = 0;  // the kinds announced while the tree was being read
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ui
