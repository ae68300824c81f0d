/*
 * Tests skin::EncodePng by painting cairo surfaces from per-pixel colour functions, encoding them,
 * and decoding the result with the PngFacts helpers. Each case checks that the header says 53 x
 * 37, 8-bit, colour type 6 (RGBA). It then compares every decoded pixel with what the function
 * asked for: alpha exactly, colour within a rounding slack. A surface without alpha must give an
 * empty result.
 */
#include <gtest/gtest.h>

#include "PngFacts.h"
#include "generator/PngEncoder.h"

namespace {

struct Pixel {
  int r, g, b, a;  // straight colour
};

// Paints every pixel of a surface from a function of its position, premultiplying as cairo expects.
cairo_surface_t* MakeSurface(int width, int height, Pixel (*colour)(int, int)) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  // Flushing before writing the data directly, and marking it dirty afterwards, keeps cairo's view
  // of the pixels in step.
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
    for (int x = 0; x < width; ++x) {
      const Pixel p = colour(x, y);
      auto pre = [&](int c) { return static_cast<std::uint32_t>((c * p.a + 127) / 255); };
      // ARGB32 pixels are native 32-bit words with alpha in the top byte, so writing whole words
      // is independent of byte order. {200, 30, 60, 255} becomes 0xFFC81E3C.
      row[x] = (static_cast<std::uint32_t>(p.a) << 24) | (pre(p.r) << 16) | (pre(p.g) << 8) | pre(p.b);
    }
  }
  cairo_surface_mark_dirty(surface);
  return surface;
}

struct Case {
  const char* what;
  Pixel (*colour)(int, int);
};

const Case kCases[] = {
    {"opaque flat",
     [](int, int) {
       return Pixel{200, 30, 60, 255};
     }},
    {"the mask's veil",
     [](int, int) {
       // The same colour and alpha the package test expects at the mask's centre.
       return Pixel{56, 56, 56, 229};
     }},
    {"transparent",
     [](int, int) {
       return Pixel{0, 0, 0, 0};
     }},
    {"vertical gradient",
     [](int, int y) {
       return Pixel{y * 7 % 256, 90, 255 - y * 3 % 256, 255};
     }},
    {"horizontal gradient with alpha",
     [](int x, int) {
       // Alpha runs from 40 to 92 across the 53 columns, where the colour slack is widest.
       return Pixel{x * 5 % 256, 40, 200, 40 + x % 200};
     }},
    {"noise",
     [](int x, int y) {
       return Pixel{(x * 37 + y * 11) % 256, (x * y) % 256, (x ^ y) % 256, 255};
     }},
    // Flat and busy rows are deflated differently; the stream must stay one across the changes.
    {"flat bands between noise",
     [](int x, int y) {
       // Alpha falls by one per row in the flat bands, so no two flat rows are identical.
       if (y % 10 < 4) return Pixel{240, 244, 250, 255 - y};
       return Pixel{(x * 37 + y * 11) % 256, (x * y) % 256, (x ^ y) % 256, 128 + x % 128};
     }},
};

TEST(PngEncoderTest, RoundTripsStraightColourThroughCairo) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    cairo_surface_t* surface = MakeSurface(53, 37, c.colour);
    const std::vector<unsigned char> png = skin::EncodePng(surface);
    cairo_surface_destroy(surface);

    const std::optional<PngHeader> header = ReadPngHeader(png);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->width, 53);
    EXPECT_EQ(header->height, 37);
    EXPECT_EQ(header->bitDepth, 8);
    EXPECT_EQ(header->colourType, 6);

    const std::optional<DecodedPng> decoded = DecodePng(png);
    ASSERT_TRUE(decoded);
    for (int y = 0; y < 37; ++y)
      for (int x = 0; x < 53; ++x) {
        const Pixel want = c.colour(x, y);
        const DecodedPng::Rgba got = decoded->At(x, y);
        // Alpha must round-trip exactly. Transparent pixels carry no colour to check.
        ASSERT_EQ(got.a, want.a) << x << "," << y;
        if (want.a == 0) continue;
        // Premultiplying loses precision at low alpha; one step of 255/alpha is the most it can lose.
        const int slack = 1 + 255 / want.a;
        ASSERT_NEAR(got.r, want.r, slack) << x << "," << y;
        ASSERT_NEAR(got.g, want.g, slack) << x << "," << y;
        ASSERT_NEAR(got.b, want.b, slack) << x << "," << y;
      }
  }
}

TEST(PngEncoderTest, RefusesSurfacesWithoutAlpha) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 4, 4);
  // RGB24 has no alpha channel, and EncodePng must return an empty vector for it.
  EXPECT_TRUE(skin::EncodePng(surface).empty());
  cairo_surface_destroy(surface);
}

}  // namespace
