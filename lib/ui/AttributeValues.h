#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/Geometry.h"

namespace ui {

using AttributeList = std::vector<std::pair<std::string, std::string>>;

// Parsers of layout attribute values. Each returns nothing for a malformed value, so a control can keep
// its previous state instead of guessing.

// The largest magnitude of a layout's number. Layouts hold pixels, milliseconds, percentages and ids, none
// near it; a larger one is malformed, which keeps every sum and scaling of a layout within int.
inline constexpr int kMaxLayoutValue = 10000;
std::optional<int> ParseInt(std::string_view text);
std::optional<bool> ParseBool(std::string_view text);
// "x,y,width,height"
std::optional<Rect> ParseRect(std::string_view text);
// "left,top,right,bottom"
std::optional<Edges> ParseEdges(std::string_view text);
// "width,height"
std::optional<Point> ParseSize(std::string_view text);
// "0xAARRGGBB" or "#AARRGGBB"
std::optional<std::uint32_t> ParseColor(std::string_view text);
// name="value" name2='value2' ...; nothing for an unterminated quote or a missing "=".
std::optional<AttributeList> ParseAttributeList(std::string_view text);

// Resource paths are written with "\" in layouts; the archive uses "/".
std::string NormalizePath(std::string_view path);

}  // namespace ui
