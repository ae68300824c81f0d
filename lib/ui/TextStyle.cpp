/*
 * Sets one TextStyle field from a named attribute string, leaving the field unchanged when the
 * value does not parse and returning false only for an unknown name.
 */
#include "ui/TextStyle.h"

#include "ui/AttributeValues.h"

namespace ui {

bool ApplyTextAttribute(TextStyle& style, std::string_view name, std::string_view value) {
  // A value that fails ParseInt, ParseColor, ParseBool or ParseEdges still returns true: the name
  // is known, and the field keeps its earlier value.
  if (name == "font") {
    if (const auto v = ParseInt(value)) style.font = *v;
  } else if (name == "textcolor") {
    if (const auto v = ParseColor(value)) style.color = *v;
  } else if (name == "align") {
    // Matching is by substring, tested in this order, so "right center" gives kCenter; a value
    // containing none of the words leaves the alignment as it was.
    if (value.find("center") != std::string_view::npos) {
      style.align = HAlign::kCenter;
    } else if (value.find("right") != std::string_view::npos) {
      style.align = HAlign::kRight;
    } else if (value.find("left") != std::string_view::npos) {
      style.align = HAlign::kLeft;
    }
  } else if (name == "valign") {
    // Any value containing "center" centres, so "vcenter" is already caught by the second test.
    if (value.find("vcenter") != std::string_view::npos || value.find("center") != std::string_view::npos) {
      style.valign = VAlign::kCenter;
    } else if (value.find("bottom") != std::string_view::npos) {
      style.valign = VAlign::kBottom;
    } else if (value.find("top") != std::string_view::npos) {
      style.valign = VAlign::kTop;
    }
  } else if (name == "endellipsis") {
    if (const auto v = ParseBool(value)) style.endEllipsis = *v;
  } else if (name == "wordbreak") {
    if (const auto v = ParseBool(value)) style.wordBreak = *v;
  } else if (name == "textpadding") {
    if (const auto v = ParseEdges(value)) style.padding = *v;
  } else {
    return false;
  }
  return true;
}

}  // namespace ui
