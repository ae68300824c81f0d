/*
 * Parses an image attribute, either a bare path or a list of file and corner attributes.
 */
#include "ui/ImageRef.h"

#include "ui/AttributeValues.h"

namespace ui {

std::optional<ImageRef> ParseImageRef(std::string_view text) {
  ImageRef ref;
  // Text without "=" is taken whole as a path.
  if (text.find('=') == std::string_view::npos) {
    ref.file = NormalizePath(text);
    return ref;
  }
  const auto list = ParseAttributeList(text);
  if (!list) return std::nullopt;
  for (const auto& [name, value] : *list) {
    if (name == "file") {
      ref.file = NormalizePath(value);
    } else if (name == "corner") {
      const auto corner = ParseEdges(value);
      if (!corner) return std::nullopt;
      ref.corner = *corner;
    } else {
      // Any other attribute name makes the whole value malformed.
      return std::nullopt;
    }
  }
  return ref;
}

}  // namespace ui
