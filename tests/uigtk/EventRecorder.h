/*
 * Declares an event sink for a native window that appends each report to a public field in the
 * order it arrives, so a test reads counts and sequences after pumping the loop. Paint, key and
 * timer reports also call std::function hooks that a test may replace. By default these hooks
 * paint nothing, ignore timers and leave keys unhandled.
 */
#pragma once

#include <cairo.h>

#include <functional>
#include <vector>

#include "ui/Geometry.h"
#include "ui/Host.h"

namespace uigtk {

// Records what a native window reports, in order, and paints what the test asks for.
class EventRecorder : public ui::HostWindowEvents {
 public:
  std::function<void(cairo_t*)> paint = [](cairo_t*) {};
  std::function<void(unsigned)> timer = [](unsigned) {};
  // Its result becomes OnKey's result, so a test decides whether the window treats a key as
  // handled.
  std::function<bool(unsigned)> key = [](unsigned) { return false; };

  int paints = 0;
  std::vector<ui::Point> moves;
  std::vector<ui::Point> downs;
  std::vector<ui::Point> ups;
  int leaves = 0;
  std::vector<int> wheelDeltas;
  std::vector<unsigned> keys;
  // keyModifiers[i] belongs to keys[i]; OnKey pushes both together.
  std::vector<unsigned> keyModifiers;
  int closeRequests = 0;
  int scaleChanges = 0;
  std::vector<bool> focusChanges;
  std::vector<unsigned> timers;

  int WheelSum() const;

  void OnPaint(cairo_t* cr) override;
  void OnMouseMove(int x, int y) override { moves.push_back({x, y}); }
  void OnMouseDown(int x, int y) override { downs.push_back({x, y}); }
  void OnMouseUp(int x, int y) override { ups.push_back({x, y}); }
  void OnMouseLeave() override { ++leaves; }
  // Only the delta is kept; the two position arguments are dropped.
  void OnWheel(int, int, int delta) override { wheelDeltas.push_back(delta); }
  bool OnKey(unsigned keysym, unsigned modifiers) override;
  void OnCloseRequest() override { ++closeRequests; }
  void OnScaleChanged() override { ++scaleChanges; }
  void OnFocusChanged(bool focused) override { focusChanges.push_back(focused); }
  void OnTimer(unsigned id) override;
};

}  // namespace uigtk
