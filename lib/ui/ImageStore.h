#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>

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

// Images by name: the named-image table first, then the skin, decoded on first use and cached by name and
// scale. At a scale without its own variant the 100 % image stands in.
class ImageStore {
 public:
  static ImageStore& Instance();

  // Null surface when the name is neither registered nor in the skin.
  Image Find(const std::string& name, int scale);
  void AddNamed(const std::string& name, SurfacePtr surface);
  // Forgets every decoded skin image (the skin changed).
  void ClearCache();

 private:
  std::map<std::string, SurfacePtr> named_;
  std::map<std::pair<std::string, int>, Image> cache_;
};

}  // namespace ui
