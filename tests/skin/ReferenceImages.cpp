/*
 * Prepares reference images for rendering tests. HalveRendering shrinks a premultiplied ARGB
 * rendering into a straight RGBA image. ReduceChannelPrecision coarsens the colour channels, and
 * EncodeRgbaPng and DecodeRgbaPng move an RgbaImage to and from PNG bytes through lodepng.
 */
#include "ReferenceImages.h"

#include <lodepng.h>

#include <cstdint>

RgbaImage HalveRendering(const ui::Pixels& pixels) {
  RgbaImage half;
  half.width = pixels.width / 2;
  half.height = pixels.height / 2;
  half.rgba.resize(static_cast<std::size_t>(half.width) * static_cast<std::size_t>(half.height) * 4);
  unsigned char* out = half.rgba.data();
  for (int y = 0; y < half.height; ++y) {
    for (int x = 0; x < half.width; ++x, out += 4) {
      // Averaging premultiplied values weighs each pixel's colour by its coverage.
      std::uint32_t sums[4] = {0, 0, 0, 0};
      for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
          const std::uint32_t p = pixels.At(2 * x + dx, 2 * y + dy);
          // Shifts of 24, 16, 8 and 0 read alpha, red, green and blue, so sums[0] holds alpha.
          for (int c = 0; c < 4; ++c) sums[c] += (p >> (24 - 8 * c)) & 0xff;  // a, r, g, b
        }
      }
      // A rounded mean: alphas 255, 255, 0 and 0 give (510 + 2) / 4 = 128.
      const std::uint32_t alpha = (sums[0] + 2) / 4;
      out[3] = static_cast<unsigned char>(alpha);
      for (int c = 1; c < 4; ++c) {
        const std::uint32_t premultiplied = (sums[c] + 2) / 4;
        // Unpremultiplies with rounding. The clamp keeps a rounded result above 255 within a byte.
        const std::uint32_t straight = alpha == 0 ? 0 : (premultiplied * 255 + alpha / 2) / alpha;
        out[c - 1] = static_cast<unsigned char>(straight > 255 ? 255 : straight);
      }
    }
  }
  return half;
}

RgbaImage ReduceChannelPrecision(const RgbaImage& image) {
  RgbaImage reduced = image;
  for (std::size_t i = 0; i < reduced.rgba.size(); ++i) {
    // Alpha stays exact: it scales every colour difference, and varies only along the window's edges.
    if (i % 4 == 3) continue;
    // Maps 0 to 255 onto 32 levels and back: 100 gives level (3100 + 127) / 255 = 12, then (3060 +
    // 15) / 31 = 99.
    const int level = (reduced.rgba[i] * 31 + 127) / 255;
    reduced.rgba[i] = static_cast<unsigned char>((level * 255 + 15) / 31);
  }
  return reduced;
}

std::vector<unsigned char> EncodeRgbaPng(const RgbaImage& image) {
  std::vector<unsigned char> png;
  // lodepng returns nonzero on failure, which becomes an empty vector.
  if (lodepng::encode(png, image.rgba, static_cast<unsigned>(image.width),
                      static_cast<unsigned>(image.height)) != 0)
    return {};
  return png;
}

std::optional<RgbaImage> DecodeRgbaPng(const std::vector<unsigned char>& png) {
  RgbaImage image;
  unsigned width = 0;
  unsigned height = 0;
  // lodepng decodes to 8-bit RGBA by default, whatever colour type the PNG uses.
  if (lodepng::decode(image.rgba, width, height, png) != 0) return std::nullopt;
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  return image;
}
