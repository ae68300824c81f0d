/*
 * Forwards the paint, key and timer reports to the test's hook functions after recording them, and
 * adds up the recorded wheel deltas into one int; an empty record sums to 0.
 */
#include "EventRecorder.h"

#include <numeric>

namespace uigtk {

int EventRecorder::WheelSum() const {
  return std::accumulate(wheelDeltas.begin(), wheelDeltas.end(), 0);
}

void EventRecorder::OnPaint(cairo_t* cr) {
  ++paints;
  paint(cr);
}

bool EventRecorder::OnKey(unsigned keysym, unsigned modifiers) {
  keys.push_back(keysym);
  keyModifiers.push_back(modifiers);
  return key(keysym);
}

void EventRecorder::OnTimer(unsigned id) {
  timers.push_back(id);
  timer(id);
}

}  // namespace uigtk
