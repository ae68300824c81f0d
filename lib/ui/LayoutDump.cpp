#include "ui/LayoutDump.h"

#include "ui/WindowImplBase.h"
#include "ui/controls/ContainerUI.h"

namespace ui {
namespace {

void Dump(const CControlUI& control, int depth, std::string& out) {
  const Rect r = control.GetPos();
  out.append(static_cast<std::size_t>(depth) * 2, ' ');
  out += std::string(control.GetClass()) + " " + (control.GetName().empty() ? "-" : control.GetName()) + " " +
         std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.width) + "," +
         std::to_string(r.height) + " " + (control.IsVisible() ? "visible" : "hidden") + "\n";
  if (const auto* container = dynamic_cast<const CContainerUI*>(&control)) {
    for (int i = 0; i < container->GetCount(); ++i) Dump(*container->GetItemAt(i), depth + 1, out);
  }
}

}  // namespace

std::string DumpLayout(const CControlUI& root) {
  std::string out;
  Dump(root, 0, out);
  return out;
}

std::string DumpWindow(const WindowImplBase& window) {
  const CControlUI* root = window.GetRoot();
  return root ? DumpLayout(*root) : std::string();
}

}  // namespace ui
