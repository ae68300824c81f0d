/*
 * Parses layout XML with pugixml and copies it into LayoutNode values, keeping each element's tag,
 * its attributes in document order, its element children and the line it starts on. Parse errors
 * and a missing root come back as "file:line: what" messages built by LayoutError.
 */
#include "ui/LayoutTree.h"

#include <pugixml.hpp>

#include <algorithm>

namespace ui {
namespace {

// Lines count from 1: offset 0 gives 1, and an offset just past the first newline gives 2. A
// negative offset gives 0, and an offset past the end is clamped to the text's size.
int LineAt(std::string_view text, std::ptrdiff_t offset) {
  if (offset < 0) return 0;
  const auto end = text.begin() + std::min<std::ptrdiff_t>(offset, static_cast<std::ptrdiff_t>(text.size()));
  return 1 + static_cast<int>(std::count(text.begin(), end, '\n'));
}

LayoutNode Convert(const pugi::xml_node& node, std::string_view text) {
  LayoutNode out;
  out.tag = node.name();
  out.line = LineAt(text, node.offset_debug());
  for (const pugi::xml_attribute& attribute : node.attributes()) {
    out.attributes.emplace_back(attribute.name(), attribute.value());
  }
  for (const pugi::xml_node& child : node.children()) {
    // Text, comments and other non-element nodes are dropped.
    if (child.type() == pugi::node_element) out.children.push_back(Convert(child, text));
  }
  return out;
}

}  // namespace

std::string LayoutError(std::string_view file, int line, std::string_view what) {
  return std::string(file) + ":" + std::to_string(line) + ": " + std::string(what);
}

LayoutTreeResult ParseLayoutTree(std::string_view file, std::string_view xml) {
  LayoutTreeResult result;
  pugi::xml_document document;
  const pugi::xml_parse_result parsed =
      document.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!parsed) {
    result.error = LayoutError(file, LineAt(xml, parsed.offset), parsed.description());
    return result;
  }
  const pugi::xml_node root = document.document_element();
  if (!root) {
    result.error = LayoutError(file, 1, "no root element");
    return result;
  }
  result.root = Convert(root, xml);
  result.ok = true;
  return result;
}

}  // namespace ui
