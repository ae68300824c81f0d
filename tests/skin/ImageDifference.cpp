/*
 * Compares a rendering with its reference pixel by pixel. For each pixel it takes the largest of
 * the alpha difference and the three premultiplied colour differences. Pixels over the tolerance
 * are counted and painted red in a copy of the reference, the rest turn light grey, and every
 * output pixel is made opaque.
 */
#include "ImageDifference.h"

#include <algorithm>
#include <cstdlib>

namespace {

int Premultiplied(const unsigned char* pixel, int channel) {
  // Scales a channel by alpha/255 with rounding: channel 200 at alpha 128 gives (25600 + 127) /
  // 255 = 100.
  return (pixel[channel] * pixel[3] + 127) / 255;
}

}  // namespace

ImageDifference CompareImages(const RgbaImage& out, const RgbaImage& reference, int tolerance) {
  ImageDifference difference;
  difference.sameSize = out.width == reference.width && out.height == reference.height;
  // With different sizes nothing is compared, and picture stays empty.
  if (!difference.sameSize) return difference;
  difference.picture = reference;
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      const unsigned char* a = out.At(x, y);
      const unsigned char* b = reference.At(x, y);
      int largest = std::abs(a[3] - b[3]);
      for (int c = 0; c < 3; ++c)
        largest = std::max(largest, std::abs(Premultiplied(a, c) - Premultiplied(b, c)));
      difference.largest = std::max(difference.largest, largest);
      unsigned char* shown = difference.picture.At(x, y);
      if (largest > tolerance) {
        ++difference.differingPixels;
        shown[0] = 255;
        shown[1] = 0;
        shown[2] = 0;
      } else {
        // A light grey copy keeps the surroundings recognisable without competing with the red.
        const int grey = 192 + (Premultiplied(b, 0) + Premultiplied(b, 1) + Premultiplied(b, 2)) / 12;
        // The sum is at most 765, so grey stays within 192 to 255 and fits a byte.
        shown[0] = shown[1] = shown[2] = static_cast<unsigned char>(grey);
      }
      shown[3] = 255;
    }
  }
  return difference;
}
