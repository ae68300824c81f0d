#pragma once

#include <string>

#include "ui/Accessible.h"
#include "ui/AttributeValues.h"
#include "ui/Geometry.h"

namespace ui {

class CControlUI;
class FontTable;
class Overlay;

// What a control needs of the window it lives in. Controls reach it only while attached to a window.
class ControlContext {
 public:
  virtual ~ControlContext() = default;
  // Logical (100 %) window coordinates.
  virtual void Invalidate(const Rect& area) = 0;
  // Positions, sizes or visibility changed: lay the tree out again.
  virtual void RequestLayout() = 0;
  // Lays the tree out now when it is out of date.
  virtual void EnsureLayout() = 0;
  virtual void StartControlTimer(CControlUI* control, unsigned periodMs) = 0;
  virtual void StopControlTimer(CControlUI* control) = 0;
  virtual void SendNotify(const std::string& type, CControlUI* sender) = 0;
  virtual void SetFocus(CControlUI* control) = 0;
  // A control shown above everything else that takes the pointer first (an open combo drop box).
  virtual void OpenOverlay(Overlay* overlay) = 0;
  virtual void CloseOverlay(Overlay* overlay) = 0;
  // The control is being destroyed or leaves the window: drop every reference to it.
  virtual void ControlGone(CControlUI* control) = 0;
  // Something an assistive technology reads changed on the control (its name, states or value); a
  // disabled control may also lose the focus.
  virtual void ControlChanged(const CControlUI* control, AccessibleChange change) = 0;
  virtual const FontTable& Fonts() const = 0;
  // The attributes the layout gives every vertical scroll bar ("Default" named "VScrollBar").
  virtual const AttributeList& ScrollBarDefaults() const = 0;
  virtual int Scale() const = 0;
};

}  // namespace ui
