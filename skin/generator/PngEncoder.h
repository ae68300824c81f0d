#pragma once

#include <cairo.h>

#include <vector>

namespace skin {

// Encodes an ARGB32 image surface as an 8-bit RGBA PNG (colour type 6), undoing cairo's premultiplied
// alpha. The encoding is chosen for the wizard's start, which decodes these images: what inflates fastest,
// not what is smallest. Returns an empty vector when the surface is not ARGB32 or compression fails.
std::vector<unsigned char> EncodePng(cairo_surface_t* surface);

}  // namespace skin
