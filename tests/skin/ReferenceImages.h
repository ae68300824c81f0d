#pragma once

#include <optional>
#include <vector>

#include "ui/headless/HeadlessHost.h"

// An image with straight (not premultiplied) 8-bit RGBA channels, row by row.
struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgba;
  std::size_t Offset(int x, int y) const {
    return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
  }
  const unsigned char* At(int x, int y) const { return rgba.data() + Offset(x, y); }
  unsigned char* At(int x, int y) { return rgba.data() + Offset(x, y); }
};

// A rendering at half its size in each direction, each 2 x 2 block averaged (an odd last row or column is
// dropped). Halving keeps the committed references small and still shows a control moved by one pixel:
// the blocks along its edges change by half the edge's contrast.
RgbaImage HalveRendering(const ui::Pixels& pixels);

// Rounds each colour channel to the nearest of 32 levels (at most 4 away from the original, 5 once
// premultiplied and rounded), which lets the references compress to about half; comparisons allow for it.
RgbaImage ReduceChannelPrecision(const RgbaImage& image);
inline constexpr int kReducedPrecisionError = 5;

// PNG with the smallest lossless colour type (a palette when there are few colours); empty on failure.
std::vector<unsigned char> EncodeRgbaPng(const RgbaImage& image);
std::optional<RgbaImage> DecodeRgbaPng(const std::vector<unsigned char>& png);
