#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// What a PNG's header says, read without decoding.
struct PngHeader {
  int width = 0;
  int height = 0;
  int bitDepth = 0;
  int colourType = 0;
};
std::optional<PngHeader> ReadPngHeader(const std::vector<unsigned char>& png);

// A PNG decoded by cairo, as straight (not premultiplied) RGBA pixels.
struct DecodedPng {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> argb;  // premultiplied, as cairo holds it
  struct Rgba {
    int r, g, b, a;
  };
  Rgba At(int x, int y) const;
};
std::optional<DecodedPng> DecodePng(const std::vector<unsigned char>& png);
