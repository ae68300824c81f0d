/*
 * Writes a control tree as text, one line per control, with indentation showing depth. DumpWindow
 * does the same for a window's root and gives an empty string when there is none.
 */
#include "ui/LayoutDump.h"

#include "ui/ControlWalk.h"
#include "ui/WindowImplBase.h"

namespace ui {

std::string DumpLayout(const CControlUI& root) {
  std::string out;
  WalkControls(root, [&out](const CControlUI& control, int depth) {
    const Rect r = control.GetPos();
    // The root is at depth 0; depth 2, for example, indents four spaces.
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
    out += std::string(control.GetClass()) + " " + (control.GetName().empty() ? "-" : control.GetName()) +
           " " + std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.width) + "," +
           std::to_string(r.height) + " " + (control.IsVisible() ? "visible" : "hidden") + "\n";
    // Asks the walk to go into this control's children as well.
    return WalkStep::kInto;
  });
  return out;
}

std::string DumpWindow(const WindowImplBase& window) {
  const CControlUI* root = window.GetRoot();
  return root ? DumpLayout(*root) : std::string();
}

}  // namespace ui
