#pragma once

#include "ReferenceImages.h"

// How a rendering differs from its reference. Channels are compared premultiplied, so a colour under an
// almost transparent pixel (the shadow's edge) weighs as little as it shows.
struct ImageDifference {
  bool sameSize = false;
  int differingPixels = 0;  // pixels with a channel more than the tolerance apart
  int largest = 0;          // the largest channel difference anywhere
  // The reference faded to grey with the differing pixels in red; empty when the sizes differ.
  RgbaImage picture;
};

ImageDifference CompareImages(const RgbaImage& out, const RgbaImage& reference, int tolerance);
