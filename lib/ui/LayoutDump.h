#pragma once

#include <string>

namespace ui {

class CControlUI;
class WindowImplBase;

// One line per control, depth-first: two spaces per level, class, name ("-" when unnamed), the laid-out
// rectangle x,y,width,height at 100 %, and "visible" or "hidden". Golden tests compare it as text.
std::string DumpLayout(const CControlUI& root);
std::string DumpWindow(const WindowImplBase& window);

}  // namespace ui
