/*
 * Reads PNG facts for tests in two ways. ReadPngHeader inspects the signature and IHDR bytes
 * directly. DecodePng lets cairo decode the stream through a Reader closure and copies the pixels
 * into a packed premultiplied ARGB32 array. DecodedPng::At turns one stored pixel back into
 * straight colour.
 */
#include "PngFacts.h"

#include <cairo.h>

#include <cstring>

namespace {

// Big-endian, as PNG stores its integers.
std::uint32_t ReadUint32(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

struct Reader {
  const std::vector<unsigned char>* bytes;
  // Counts the bytes already handed to cairo; it never exceeds the vector's size.
  std::size_t offset = 0;
};

cairo_status_t ReadChunk(void* closure, unsigned char* data, unsigned int length) {
  auto* reader = static_cast<Reader*>(closure);
  // Because offset never exceeds size, the subtraction cannot wrap, and a read past the end fails.
  if (reader->bytes->size() - reader->offset < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, reader->bytes->data() + reader->offset, length);
  reader->offset += length;
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

std::optional<PngHeader> ReadPngHeader(const std::vector<unsigned char>& png) {
  static const unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // 33 bytes covers the 8-byte signature and the 4-byte length, 4-byte type, 13 data bytes and
  // 4-byte CRC of the first chunk, which must be IHDR. The CRC itself is not checked.
  if (png.size() < 33 || std::memcmp(png.data(), kSignature, 8) != 0 || ReadUint32(png.data() + 8) != 13 ||
      std::memcmp(png.data() + 12, "IHDR", 4) != 0)
    return std::nullopt;
  // Width sits at byte 16, height at 20, bit depth at 24 and colour type at 25.
  return PngHeader{static_cast<int>(ReadUint32(png.data() + 16)),
                   static_cast<int>(ReadUint32(png.data() + 20)), png[24], png[25]};
}

DecodedPng::Rgba DecodedPng::At(int x, int y) const {
  const std::uint32_t p = argb[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x];
  const int a = static_cast<int>(p >> 24);
  // Rounds to nearest: premultiplied 100 at alpha 128 gives (25500 + 64) / 128 = 199. Transparent
  // pixels read as black.
  auto straight = [a](std::uint32_t c) { return a == 0 ? 0 : static_cast<int>((c * 255 + a / 2) / a); };
  return {straight((p >> 16) & 0xff), straight((p >> 8) & 0xff), straight(p & 0xff), a};
}

std::optional<DecodedPng> DecodePng(const std::vector<unsigned char>& png) {
  Reader reader{&png};
  cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(ReadChunk, &reader);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return std::nullopt;
  }
  // Painting with SOURCE into a new ARGB32 surface gives one known layout whatever format cairo
  // chose when decoding.
  cairo_surface_t* argb = cairo_image_surface_create(
      CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface));
  cairo_t* cr = cairo_create(argb);
  cairo_set_source_surface(cr, surface, 0, 0);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  // Flush before reading the surface data directly.
  cairo_surface_flush(argb);

  DecodedPng decoded;
  decoded.width = cairo_image_surface_get_width(argb);
  decoded.height = cairo_image_surface_get_height(argb);
  const int stride = cairo_image_surface_get_stride(argb);
  const unsigned char* data = cairo_image_surface_get_data(argb);
  decoded.argb.resize(static_cast<std::size_t>(decoded.width) * static_cast<std::size_t>(decoded.height));
  for (int y = 0; y < decoded.height; ++y)
    std::memcpy(decoded.argb.data() + static_cast<std::size_t>(y) * decoded.width, data + y * stride,
                static_cast<std::size_t>(decoded.width) * 4);
  cairo_surface_destroy(argb);
  cairo_surface_destroy(surface);
  return decoded;
}
