#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ui/AttributeValues.h"

namespace ui {

// A layout file read into plain data, before any control exists.
struct LayoutNode {
  std::string tag;
  AttributeList attributes;
  std::vector<LayoutNode> children;
  int line = 0;
};

struct LayoutTreeResult {
  bool ok = false;
  LayoutNode root;
  // "file:line: what" when not ok.
  std::string error;
};

LayoutTreeResult ParseLayoutTree(std::string_view file, std::string_view xml);

// "file:line: what"
std::string LayoutError(std::string_view file, int line, std::string_view what);

}  // namespace ui
