/*
 * Encodes the text with libqrencode and paints each module as one pixel of a cairo image surface.
 * It then streams that surface as PNG into a string through AppendPng, and copies the bytes into a
 * malloc'd buffer for the caller. The unique_ptr deleters release the code and the surface on
 * every return path.
 */
#include "QrImage.h"

#include <cairo.h>
#include <qrencode.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

struct QrFree {
  void operator()(QRcode* code) const { QRcode_free(code); }
};
struct SurfaceFree {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};

// Cairo's PNG write callback: an exception from append must not cross into the C library, so it
// becomes a status that fails the whole write.
cairo_status_t AppendPng(void* closure, const unsigned char* data, unsigned int length) {
  try {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  } catch (...) {
    return CAIRO_STATUS_NO_MEMORY;
  }
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

bool MakeQrPng(std::string text, unsigned char** png, std::size_t* pngSize) {
  if (text.empty()) return false;
  std::unique_ptr<QRcode, QrFree> code(QRcode_encodeString(text.c_str(), 0, QR_ECLEVEL_M, QR_MODE_8, 1));
  if (!code) return false;

  const int width = code->width;
  std::unique_ptr<cairo_surface_t, SurfaceFree> surface(
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, width));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return false;
  // Writing pixels directly needs a flush before and mark_dirty after, as cairo requires.
  cairo_surface_flush(surface.get());
  unsigned char* rows = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  for (int y = 0; y < width; ++y) {
    // Rows are reached by stride, which can exceed width * 4; each RGB24 pixel is one 32-bit word.
    auto* row = reinterpret_cast<std::uint32_t*>(rows + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < width; ++x) {
      // Bit 0 marks a dark module; the other bits only tell the module's role in the symbol.
      row[x] = (code->data[y * width + x] & 1) != 0 ? 0x000000u : 0xFFFFFFu;
    }
  }
  cairo_surface_mark_dirty(surface.get());

  std::string bytes;
  if (cairo_surface_write_to_png_stream(surface.get(), AppendPng, &bytes) != CAIRO_STATUS_SUCCESS)
    return false;
  *png = static_cast<unsigned char*>(std::malloc(bytes.size()));
  if (!*png) return false;
  std::memcpy(*png, bytes.data(), bytes.size());
  *pngSize = bytes.size();
  return true;
}
