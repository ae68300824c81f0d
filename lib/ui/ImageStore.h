#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace ui {

using SurfacePtr = std::shared_ptr<cairo_surface_t>;

// A decoded image and the scale (percent) it was drawn for: 100 for a 100 % file, S for "a@S.png".
struct Image {
  SurfacePtr surface;
  int scale = 100;
  int Width() const;
  int Height() const;
};

// Decodes PNG bytes into an ARGB surface; null when the bytes are not a PNG.
SurfacePtr DecodePng(const void* data, std::size_t size);

// "x/a.png" at 150 is "x/a@150.png"; at 100 the name itself.
std::string ScaledImageName(const std::string& name, int scale);

class ImageDecodeAhead;

// The skin's image of name at scale, decoded from the skin: its own variant for the scale, else the 100 %
// image; a null surface when neither is there or readable. Safe on any thread.
Image DecodeSkinImage(const std::string& name, int scale);

// Images by name: the named-image table first, then the skin, decoded on first use (or ahead of it, on
// workers) and cached by name and scale. At a scale without its own variant the 100 % image stands in.
// Used from the UI thread.
class ImageStore {
 public:
  static ImageStore& Instance();
  ~ImageStore();

  // Null surface when the name is neither registered nor in the skin.
  Image Find(const std::string& name, int scale);
  void AddNamed(const std::string& name, SurfacePtr surface);
  // Starts decoding, on worker threads, the skin images of names at scale that are not decoded yet: a
  // window about to be painted for the first time names the ones it shows.
  void DecodeAhead(const std::vector<std::string>& names, int scale);
  // Forgets every decoded skin image (the skin changed), waiting first for the ones being decoded ahead.
  void ClearCache();

 private:
  ImageStore();
  Image Cache(const std::string& name, int scale, Image image);

  std::map<std::string, SurfacePtr> named_;
  std::map<std::pair<std::string, int>, Image> cache_;
  std::unique_ptr<ImageDecodeAhead> ahead_;
};

}  // namespace ui
