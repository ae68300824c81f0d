#pragma once

#include <cstdint>
#include <string>

#include "ui/Geometry.h"
#include "ui/ImageRef.h"
#include "ui/LayoutFont.h"
#include "ui/TextStyle.h"

typedef struct _cairo cairo_t;
typedef struct _PangoLayout PangoLayout;

namespace ui {

class FontTable;

// How a text was laid out in its box.
struct TextFacts {
  int lines = 0;
  bool ellipsized = false;
  int width = 0;  // logical pixels
  int height = 0;
};

// Draws on a cairo context whose user space is the window's logical (100 %) coordinates, already scaled
// to device pixels by scale / 100; its surface may have a device scale of its own (GTK's at a desktop
// scale factor of 2). Images are placed on whole device pixels of the surface so that a variant made for
// the scale lands pixel for pixel.
class Painter {
 public:
  Painter(cairo_t* cr, int scale, const FontTable& fonts);

  cairo_t* Context() const { return cr_; }
  int Scale() const { return scale_; }

  void FillRect(const Rect& rect, std::uint32_t argb);
  // Nine-part stretch when the reference has corners; false when the image cannot be found.
  bool DrawImage(const ImageRef& image, const Rect& dest);
  void DrawText(const std::string& text, const Rect& rect, const TextStyle& style);
  // Lays the text out as DrawText would, without drawing.
  TextFacts MeasureText(const std::string& text, const Rect& rect, const TextStyle& style);

  // Clip stack for containers; Restore undoes the latest Clip.
  void Clip(const Rect& rect);
  void Restore();

 private:
  // Null when nothing is to be drawn; the caller unrefs it.
  PangoLayout* CreateLayout(const std::string& text, const Rect& box, const TextStyle& style);

  cairo_t* cr_;
  int scale_;
  const FontTable& fonts_;
};

// Sets the source colour from 0xAARRGGBB.
void SetSourceArgb(cairo_t* cr, std::uint32_t argb);

}  // namespace ui
