#pragma once

#include <cairo.h>

#include <vector>

namespace skin {

// Encodes an ARGB32 image surface as an 8-bit RGBA PNG (colour type 6), undoing cairo's premultiplied
// alpha. Uses a fast deflate level: the generator runs at every build of its sources. Returns an empty
// vector when the surface is not ARGB32 or compression fails.
std::vector<unsigned char> EncodePng(cairo_surface_t* surface);

}  // namespace skin
