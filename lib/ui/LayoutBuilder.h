#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "ui/AttributeValues.h"
#include "ui/FontTable.h"
#include "ui/Geometry.h"

namespace ui {

class CControlUI;

// A built layout: the window's size (100 %) and caption band, its fonts, the attributes every vertical
// scroll bar gets, and the control tree.
struct Layout {
  Point size;
  // left, top, right, bottom: the band y in [top, bottom), x in [left, width - right).
  Edges caption;
  FontTable fonts;
  AttributeList scrollBarDefaults;
  std::unique_ptr<CControlUI> root;
};

struct LayoutResult {
  std::unique_ptr<Layout> layout;  // null on error
  std::string error;               // "file:line: what"
};

// Builds a layout from XML text: root "Window", then "Font", "Default" and one control. Invalid XML, an
// unknown tag or an unknown attribute fail with the file and line; nothing half-built is returned.
LayoutResult BuildLayout(std::string_view file, std::string_view xml);

// BuildLayout of a file of the skin.
LayoutResult LoadLayout(std::string_view file);

}  // namespace ui
