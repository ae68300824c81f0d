#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ui/Geometry.h"

namespace ui {

// An image attribute: a resource path, or "file='..' corner='l,t,r,b'" for a nine-part stretch whose
// borders (at 100 %) keep their size while the middle stretches.
struct ImageRef {
  std::string file;  // normalised path or a name of the named-image table
  Edges corner;
  bool operator==(const ImageRef&) const = default;
};

// An empty value gives an empty file (no image); a malformed description gives nothing.
std::optional<ImageRef> ParseImageRef(std::string_view text);

}  // namespace ui
