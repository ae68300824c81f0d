#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/Geometry.h"

namespace ui {

// What an assistive technology is told a control is.
enum class AccessibleRole {
  kNone,  // not exposed (layout containers, scroll bars)
  kFrame,
  kDialog,
  kNotification,  // a message spoken once as it comes (a window's announcement)
  kPushButton,
  kComboBox,
  kList,
  kListItem,
  kLabel,
  kProgressBar,
  kImage,
  kLink,
  kPanel,  // a named group of controls (the hot list): it holds their nodes
};

struct AccessibleStates {
  bool enabled = true;
  bool showing = true;
  bool focusable = false;
  bool focused = false;
  bool selected = false;  // a combo's chosen item
  bool expanded = false;  // a combo with its drop box open
  bool modal = false;     // a window: its owner takes no input until it closes
};

// One node of a window's accessible tree: plain data, built afresh from the controls when asked. id
// names the node while its control lives; an action or a change names the node by it.
struct AccessibleNode {
  std::uintptr_t id = 0;
  AccessibleRole role = AccessibleRole::kNone;
  std::string name;
  std::string description;  // a window's: what it says beyond its name (a dialog's message)
  AccessibleStates states;
  int value = -1;          // a progress bar's 0..100, else -1
  bool hasAction = false;  // "click": does what a click does
  Rect bounds;             // device pixels in the window
  std::vector<AccessibleNode> children;
};

// What changed in a window's accessible tree, for the host to announce.
enum class AccessibleChange {
  kFocus,     // id: the newly focused node (0: none)
  kName,      // id: the node whose name or text changed; 0: the window's name or description
  kState,     // id: the node whose states changed (enabled, selected, expanded); 0: the window (modal, input)
  kValue,     // id: the progress bar whose value changed
  kChildren,  // id: the window (0); the set of shown nodes changed
  // id: the window's notification node, which holds a message to speak now (the same text again too);
  // it may be new.
  kAnnouncement,
};

const char* AccessibleRoleName(AccessibleRole role);

}  // namespace ui
