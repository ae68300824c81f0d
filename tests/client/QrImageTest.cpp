/*
 * Checks MakeQrPng, which turns a text into PNG bytes. Each image is decoded with lodepng and
 * compared pixel by pixel with the symbol libqrencode makes for the same text at level M in 8-bit
 * mode. The tests cover one character, a long link with non-ASCII bytes, repeatability, and texts
 * that are empty or too long. Png holds the buffer MakeQrPng hands back and frees it when the test
 * ends.
 */
#include <gtest/gtest.h>
#include <lodepng.h>
#include <qrencode.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "QrImage.h"

namespace {

// Owns the buffer filled by MakeQrPng and releases it with std::free. A test that frees it early
// must set bytes back to nullptr.
struct Png {
  unsigned char* bytes = nullptr;
  std::size_t size = 0;
  ~Png() { std::free(bytes); }
};

// Decodes the PNG back to RGBA and compares every pixel with the modules libqrencode makes for the text.
void ExpectModules(const std::string& text, const Png& png) {
  std::vector<unsigned char> pixels;
  unsigned width = 0;
  unsigned height = 0;
  ASSERT_EQ(lodepng::decode(pixels, width, height, png.bytes, png.size), 0u);
  // Version 0 lets libqrencode pick the smallest version that fits. The final 1 keeps the case of
  // letters.
  std::unique_ptr<QRcode, void (*)(QRcode*)> code(
      QRcode_encodeString(text.c_str(), 0, QR_ECLEVEL_M, QR_MODE_8, 1), QRcode_free);
  ASSERT_NE(code, nullptr);
  ASSERT_EQ(width, static_cast<unsigned>(code->width));
  ASSERT_EQ(height, width);
  int wrong = 0;
  for (unsigned i = 0; i < width * width; ++i) {
    // Bit 0 of each module byte is set for a dark module, which must be black; light ones must be
    // white. There is one pixel per module, in row order.
    const unsigned char expected = (code->data[i] & 1) != 0 ? 0 : 255;
    const unsigned char* pixel = &pixels[4 * i];
    // Alpha must be 255 for every pixel: the image has no transparency.
    if (pixel[0] != expected || pixel[1] != expected || pixel[2] != expected || pixel[3] != 255) ++wrong;
  }
  // Counting the wrong pixels gives one failure line instead of one per pixel.
  EXPECT_EQ(wrong, 0);
}

TEST(QrImageTest, OneCharacterIsAVersionOneSymbolWithoutBorder) {
  Png png;
  ASSERT_TRUE(MakeQrPng("x", &png.bytes, &png.size));
  ExpectModules("x", png);
  std::vector<unsigned char> pixels;
  unsigned width = 0;
  unsigned height = 0;
  ASSERT_EQ(lodepng::decode(pixels, width, height, png.bytes, png.size), 0u);
  // A version-1 symbol is 21 modules wide, and at one pixel per module the image is 21 pixels
  // wide.
  EXPECT_EQ(width, 21u);
  // No quiet zone: the finder pattern's dark corner is the image's first pixel.
  EXPECT_EQ(pixels[0], 0);
}

TEST(QrImageTest, PaymentLinkDecodesToItsModules) {
  const std::string text = "weixin://wxpay/bizpayurl?pr=Zx8kQ2b&订单=ORD-2026-0001";
  Png png;
  ASSERT_TRUE(MakeQrPng(text, &png.bytes, &png.size));
  ExpectModules(text, png);
}

TEST(QrImageTest, SameTextGivesTheSameBytes) {
  Png first;
  Png second;
  ASSERT_TRUE(MakeQrPng("https://pay.example/o/123", &first.bytes, &first.size));
  ASSERT_TRUE(MakeQrPng("https://pay.example/o/123", &second.bytes, &second.size));
  ASSERT_EQ(first.size, second.size);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(first.bytes), first.size),
            std::string(reinterpret_cast<char*>(second.bytes), second.size));
}

TEST(QrImageTest, TextsThatCannotBeASymbolFail) {
  Png png;
  EXPECT_FALSE(MakeQrPng("", &png.bytes, &png.size));
  // 2331 bytes of 8-bit data fill a version-40 symbol at level M; one more does not fit.
  std::string longest(2331, '\xAA');
  EXPECT_TRUE(MakeQrPng(longest, &png.bytes, &png.size));
  // Freed and reset by hand so that the next call starts from nullptr and the destructor does not
  // free the buffer twice.
  std::free(png.bytes);
  png.bytes = nullptr;
  EXPECT_FALSE(MakeQrPng(longest + '\xAA', &png.bytes, &png.size));
  // A failing call leaves no buffer behind.
  EXPECT_EQ(png.bytes, nullptr);
}

}  // namespace
