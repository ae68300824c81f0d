#include "generator/PngEncoder.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace skin {
namespace {

void PutUint32(std::vector<unsigned char>& out, std::uint32_t value) {
  out.push_back(static_cast<unsigned char>(value >> 24));
  out.push_back(static_cast<unsigned char>(value >> 16));
  out.push_back(static_cast<unsigned char>(value >> 8));
  out.push_back(static_cast<unsigned char>(value));
}

void PutChunk(std::vector<unsigned char>& out, const char (&type)[5], const unsigned char* data,
              std::size_t size) {
  PutUint32(out, static_cast<std::uint32_t>(size));
  const std::size_t typeAt = out.size();
  out.insert(out.end(), type, type + 4);
  if (size > 0) out.insert(out.end(), data, data + size);
  uLong crc = crc32(0L, out.data() + typeAt, static_cast<uInt>(4 + size));
  PutUint32(out, static_cast<std::uint32_t>(crc));
}

// Turns one row of premultiplied ARGB into straight RGBA.
void Straighten(const std::uint32_t* pixels, int width, unsigned char* rgba) {
  std::uint32_t last = 0;
  unsigned char lastRgba[4] = {0, 0, 0, 0};
  for (int x = 0; x < width; ++x, rgba += 4) {
    const std::uint32_t argb = pixels[x];
    // Runs of one colour are the common case; they skip the divisions.
    if (argb == last) {
      std::memcpy(rgba, lastRgba, 4);
      continue;
    }
    const std::uint32_t alpha = argb >> 24;
    std::uint32_t r = (argb >> 16) & 0xff, g = (argb >> 8) & 0xff, b = argb & 0xff;
    if (alpha != 255 && alpha != 0) {
      r = (r * 255 + alpha / 2) / alpha;
      g = (g * 255 + alpha / 2) / alpha;
      b = (b * 255 + alpha / 2) / alpha;
    }
    rgba[0] = static_cast<unsigned char>(r);
    rgba[1] = static_cast<unsigned char>(g);
    rgba[2] = static_cast<unsigned char>(b);
    rgba[3] = static_cast<unsigned char>(alpha);
    last = argb;
    std::memcpy(lastRgba, rgba, 4);
  }
}

enum Filter : unsigned char { kNone = 0, kSub = 1, kUp = 2 };

// Filters one scanline. A row that is nine tenths flat across, or equal to the one above, stays
// unfiltered: its bytes then repeat a pixel or a row back, which inflate copies without waiting, where a
// filtered run of zeros repeats one byte back and inflate copies it a byte at a time, each byte waiting
// for the one before. Other rows take "Sub" or "Up", whichever leaves more zero bytes: vertical gradients
// favour "Sub", horizontal ones "Up".
Filter AppendFilteredRow(std::vector<unsigned char>& raw, const std::vector<unsigned char>& row,
                         const std::vector<unsigned char>& above) {
  std::size_t subZeros = 0;
  std::size_t upZeros = 0;
  for (std::size_t i = 0; i < row.size(); ++i) {
    subZeros += row[i] == (i >= 4 ? row[i - 4] : 0);
    upZeros += row[i] == above[i];
  }
  const std::size_t flat = std::max(subZeros, upZeros);
  const Filter filter = flat * 10 >= row.size() * 9 ? kNone : upZeros > subZeros ? kUp : kSub;
  const std::size_t at = raw.size();
  raw.resize(at + 1 + row.size());
  raw[at] = filter;
  unsigned char* out = raw.data() + at + 1;
  for (std::size_t i = 0; i < row.size(); ++i) {
    const unsigned char predicted = filter == kNone ? 0 : filter == kUp ? above[i] : i >= 4 ? row[i - 4] : 0;
    out[i] = static_cast<unsigned char>(row[i] - predicted);
  }
  return filter;
}

// Flat rows are deflated at a fast level, which does not index the inside of each long match, so the next
// match reaches a row back instead of one byte back. Filtered rows take zlib's default level, which
// decodes as fast as its best one and builds sooner.
constexpr int kFlatLevel = 3;
constexpr int kFilteredLevel = Z_DEFAULT_COMPRESSION;

bool Deflate(const std::vector<unsigned char>& raw, const std::vector<Filter>& filters, std::size_t rowBytes,
             std::vector<unsigned char>& packed) {
  z_stream stream{};
  int level = filters.front() == kNone ? kFlatLevel : kFilteredLevel;
  if (deflateInit2(&stream, level, Z_DEFLATED, 15, 9, Z_DEFAULT_STRATEGY) != Z_OK) return false;
  // Each change of level ends a block, which costs a few bytes at most.
  packed.resize(deflateBound(&stream, static_cast<uLong>(raw.size())) + filters.size() * 8);
  stream.next_out = packed.data();
  stream.avail_out = static_cast<uInt>(packed.size());
  bool ok = true;
  for (std::size_t y = 0; ok && y < filters.size(); ++y) {
    const int wanted = filters[y] == kNone ? kFlatLevel : kFilteredLevel;
    if (wanted != level) {
      ok = deflateParams(&stream, wanted, Z_DEFAULT_STRATEGY) == Z_OK;
      level = wanted;
    }
    stream.next_in = const_cast<Bytef*>(raw.data() + y * (1 + rowBytes));
    stream.avail_in = static_cast<uInt>(1 + rowBytes);
    const bool last = y + 1 == filters.size();
    const int result = deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
    ok = ok && (last ? result == Z_STREAM_END : result == Z_OK) && stream.avail_in == 0;
  }
  packed.resize(stream.total_out);
  deflateEnd(&stream);
  return ok;
}

}  // namespace

std::vector<unsigned char> EncodePng(cairo_surface_t* surface) {
  if (cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32)
    return {};
  cairo_surface_flush(surface);
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  if (width <= 0 || height <= 0 || data == nullptr) return {};

  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  std::vector<unsigned char> raw;
  raw.reserve(static_cast<std::size_t>(height) * (1 + rowBytes));
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width));
  std::vector<unsigned char> row(rowBytes);
  std::vector<unsigned char> above(rowBytes, 0);
  std::vector<Filter> filters;
  filters.reserve(static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    std::memcpy(pixels.data(), data + static_cast<std::size_t>(y) * stride, rowBytes);
    Straighten(pixels.data(), width, row.data());
    filters.push_back(AppendFilteredRow(raw, row, above));
    row.swap(above);
  }

  std::vector<unsigned char> packed;
  if (!Deflate(raw, filters, rowBytes, packed)) return {};

  std::vector<unsigned char> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<unsigned char> header;
  PutUint32(header, static_cast<std::uint32_t>(width));
  PutUint32(header, static_cast<std::uint32_t>(height));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, adaptive filters, no interlace
  PutChunk(png, "IHDR", header.data(), header.size());
  PutChunk(png, "IDAT", packed.data(), packed.size());
  PutChunk(png, "IEND", nullptr, 0);
  return png;
}

}  // namespace skin
