#pragma once

#include <optional>
#include <vector>

#include "generator/SkinImages.h"
#include "packer/SkinZip.h"

namespace skin {

// Draws every image at every scale it exists in, spread over `threads` workers, as stored zip files.
// Empty when any image cannot be drawn or encoded.
std::optional<std::vector<ZipFile>> RenderImages(const std::vector<SkinImage>& images, unsigned threads);

}  // namespace skin
