/*
 * Decodes skin PNGs into cairo surfaces and caches them by name and scale. Find tries the named
 * table, the cache, the decode-ahead workers, then decodes on the calling thread; a missing scale
 * variant falls back to the 100 % image. ClearCache waits for the workers before dropping the
 * cache.
 */
#include "ui/ImageStore.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>
#include <thread>

#include "ui/ImageDecodeAhead.h"
#include "ui/Resources.h"

namespace ui {
namespace {

struct PngReader {
  const unsigned char* data;
  std::size_t size;
  std::size_t offset = 0;
};

cairo_status_t ReadPngBytes(void* closure, unsigned char* out, unsigned int length) {
  auto* reader = static_cast<PngReader*>(closure);
  // Compares against the bytes left, which cannot wrap since offset never passes size; a short
  // read fails the decode.
  if (reader->size - reader->offset < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(out, reader->data + reader->offset, length);
  reader->offset += length;
  return CAIRO_STATUS_SUCCESS;
}

Image Decode(const std::string& path, int scale) {
  const auto bytes = ReadResource(path);
  if (!bytes) return {};
  return Image{DecodePng(bytes->data(), bytes->size()), scale};
}

// A window's first images are few. One processor stays for the UI thread, which is setting the window up
// meanwhile and decodes itself the images no worker has begun when its paint asks for them.
unsigned DecodeWorkers() {
  const unsigned processors = std::thread::hardware_concurrency();
  // One worker fewer than processors, kept within 1 to 4: 8 processors give 4, 2 give 1, and 0
  // (unknown) gives 1.
  return std::clamp(processors > 1 ? processors - 1 : 1u, 1u, 4u);
}

}  // namespace

Image DecodeSkinImage(const std::string& name, int scale) {
  // A found variant keeps its own scale; the fallback is marked 100.
  if (scale != 100) {
    Image variant = Decode(ScaledImageName(name, scale), scale);
    if (variant.surface) return variant;
  }
  return Decode(name, 100);
}

int Image::Width() const {
  return surface ? cairo_image_surface_get_width(surface.get()) : 0;
}
int Image::Height() const {
  return surface ? cairo_image_surface_get_height(surface.get()) : 0;
}

SurfacePtr DecodePng(const void* data, std::size_t size) {
  static const unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // The signature check keeps bytes that are not a PNG from reaching cairo's decoder.
  if (!data || size < sizeof kSignature || std::memcmp(data, kSignature, sizeof kSignature) != 0) return {};
  PngReader reader{static_cast<const unsigned char*>(data), size};
  cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(ReadPngBytes, &reader);
  // cairo reports failure with an error surface, not null, which still has to be destroyed.
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return {};
  }
  return SurfacePtr(surface, cairo_surface_destroy);
}

std::string ScaledImageName(const std::string& name, int scale) {
  if (scale == 100) return name;
  const std::size_t slash = name.rfind('/');
  const std::size_t dot = name.rfind('.');
  const std::string suffix = "@" + std::to_string(scale);
  // With no extension, or the last dot inside a folder name, the suffix goes at the end: "x.d/a"
  // at 150 gives "x.d/a@150".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return name + suffix;
  return name.substr(0, dot) + suffix + name.substr(dot);
}

ImageStore::ImageStore() : ahead_(std::make_unique<ImageDecodeAhead>(DecodeSkinImage, DecodeWorkers())) {}

ImageStore::~ImageStore() = default;

ImageStore& ImageStore::Instance() {
  static ImageStore store;
  return store;
}

Image ImageStore::Find(const std::string& name, int scale) {
  if (name.empty()) return {};
  // Named images come back at scale 100 whatever scale is asked, and are not put in the cache.
  if (const auto named = named_.find(name); named != named_.end()) return Image{named->second, 100};
  const auto key = std::make_pair(name, scale);
  if (const auto cached = cache_.find(key); cached != cache_.end()) return cached->second;
  // A queued image can be taken only once, so it is cached for later calls.
  if (std::optional<Image> ahead = ahead_->Take(name, scale)) return Cache(name, scale, std::move(*ahead));
  Image image;
  if (scale == 100) {
    image = Decode(name, 100);
  } else {
    image = Decode(ScaledImageName(name, scale), scale);
    // The recursive call caches the 100 % image under its own key; the next line caches it again
    // under this scale.
    if (!image.surface) image = Find(name, 100);
  }
  if (image.surface) cache_[key] = image;
  return image;
}

Image ImageStore::Cache(const std::string& name, int scale, Image image) {
  if (!image.surface) return image;
  cache_[std::make_pair(name, scale)] = image;
  // The 100 % image standing in for a missing variant serves 100 % as well, as when Find decodes it.
  if (image.scale != scale) cache_.try_emplace(std::make_pair(name, image.scale), image);
  return image;
}

void ImageStore::DecodeAhead(const std::vector<std::string>& names, int scale) {
  std::vector<std::string> wanted;
  for (const std::string& name : names) {
    // Names cached only at 100 % are still queued, since their scaled variant may exist.
    if (name.empty() || named_.contains(name) || cache_.contains(std::make_pair(name, scale))) continue;
    wanted.push_back(name);
  }
  if (!wanted.empty()) ahead_->Start(wanted, scale);
}

void ImageStore::AddNamed(const std::string& name, SurfacePtr surface) {
  if (name.empty() || !surface) return;
  named_[name] = std::move(surface);
}

void ImageStore::ClearCache() {
  // Reset joins the workers and drops their results, so no image of the old skin is taken into the
  // emptied cache.
  ahead_->Reset();
  cache_.clear();
}

}  // namespace ui
