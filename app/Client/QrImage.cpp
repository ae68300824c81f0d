#include "QrImage.h"

#include <lodepng.h>
#include <qrencode.h>

#include <memory>
#include <vector>

namespace {

struct QrFree {
  void operator()(QRcode* code) const { QRcode_free(code); }
};

}  // namespace

bool MakeQrPng(std::string text, unsigned char** png, std::size_t* pngSize) {
  if (text.empty()) return false;
  std::unique_ptr<QRcode, QrFree> code(QRcode_encodeString(text.c_str(), 0, QR_ECLEVEL_M, QR_MODE_8, 1));
  if (!code) return false;

  const std::size_t width = static_cast<std::size_t>(code->width);
  std::vector<unsigned char> pixels(width * width * 4);
  for (std::size_t i = 0; i < width * width; ++i) {
    // Bit 0 marks a dark module; the other bits only tell the module's role in the symbol.
    const unsigned char level = (code->data[i] & 1) != 0 ? 0 : 255;
    unsigned char* pixel = &pixels[4 * i];
    pixel[0] = pixel[1] = pixel[2] = level;
    pixel[3] = 255;
  }
  return lodepng_encode_memory(png, pngSize, pixels.data(), static_cast<unsigned>(width),
                               static_cast<unsigned>(width), LCT_RGBA, 8) == 0;
}
