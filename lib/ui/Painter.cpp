#include "ui/Painter.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

#include "ui/FontTable.h"
#include "ui/ImageStore.h"
#include "ui/LayoutTextFont.h"
#include "ui/TextFontWarmUp.h"

namespace ui {
namespace {

struct DeviceRect {
  double x0, y0, x1, y1;
};

// How many device pixels one unit of the context's identity matrix covers: 1, except on the surfaces
// GTK gives a window at a desktop scale factor (GDK_SCALE, a Wayland output's scale), where it is that
// factor.
struct SurfaceScale {
  double x = 1, y = 1;
};

SurfaceScale ScaleOf(cairo_t* cr) {
  SurfaceScale scale;
  cairo_surface_get_device_scale(cairo_get_group_target(cr), &scale.x, &scale.y);
  return scale;
}

DeviceRect ToDevice(cairo_t* cr, const Rect& r, SurfaceScale scale) {
  double x0 = r.x, y0 = r.y, x1 = r.Right(), y1 = r.Bottom();
  cairo_user_to_device(cr, &x0, &y0);
  cairo_user_to_device(cr, &x1, &y1);
  return {std::round(x0 * scale.x), std::round(y0 * scale.y), std::round(x1 * scale.x),
          std::round(y1 * scale.y)};
}

// Draws the source rectangle (image pixels) of surface into the destination (device pixels).
void DrawPiece(cairo_t* cr, cairo_surface_t* surface, double sx, double sy, double sw, double sh, double dx,
               double dy, double dw, double dh) {
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
  // A piece of its own, padded at its edges, so that filtering never blends in a neighbouring piece.
  cairo_surface_t* piece = cairo_surface_create_for_rectangle(surface, sx, sy, sw, sh);
  cairo_save(cr);
  cairo_rectangle(cr, dx, dy, dw, dh);
  cairo_clip(cr);
  cairo_translate(cr, dx, dy);
  cairo_scale(cr, dw / sw, dh / sh);
  cairo_set_source_surface(cr, piece, 0, 0);
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  if (dw == sw && dh == sh) cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(piece);
}

}  // namespace

void SetSourceArgb(cairo_t* cr, std::uint32_t argb) {
  cairo_set_source_rgba(cr, ((argb >> 16) & 0xff) / 255.0, ((argb >> 8) & 0xff) / 255.0,
                        (argb & 0xff) / 255.0, ((argb >> 24) & 0xff) / 255.0);
}

Painter::Painter(cairo_t* cr, int scale, const FontTable& fonts) : cr_(cr), scale_(scale), fonts_(fonts) {}

void Painter::FillRect(const Rect& rect, std::uint32_t argb) {
  if (rect.Empty() || (argb >> 24) == 0) return;
  cairo_save(cr_);
  SetSourceArgb(cr_, argb);
  cairo_rectangle(cr_, rect.x, rect.y, rect.width, rect.height);
  cairo_fill(cr_);
  cairo_restore(cr_);
}

bool Painter::DrawImage(const ImageRef& ref, const Rect& dest) {
  if (ref.file.empty() || dest.Empty()) return false;
  const Image image = ImageStore::Instance().Find(ref.file, scale_);
  if (!image.surface) return false;
  const SurfaceScale surfaceScale = ScaleOf(cr_);
  const DeviceRect d = ToDevice(cr_, dest, surfaceScale);
  const double iw = image.Width(), ih = image.Height();
  cairo_surface_t* s = image.surface.get();

  cairo_save(cr_);
  // One unit a device pixel, whatever the surface's own scale, so that pieces, borders and the rounding
  // to whole pixels are all in the pixels that show.
  cairo_identity_matrix(cr_);
  cairo_scale(cr_, 1 / surfaceScale.x, 1 / surfaceScale.y);
  if (ref.corner == Edges{}) {
    DrawPiece(cr_, s, 0, 0, iw, ih, d.x0, d.y0, d.x1 - d.x0, d.y1 - d.y0);
  } else {
    // Borders keep their size: source borders in the variant's pixels, destination borders in device
    // pixels, both derived from the 100 % widths. Source borders wider than the image take all of it and
    // leave no middle, so that no piece reaches outside the image.
    const auto source = [&](int v) { return std::round(v * image.scale / 100.0); };
    const auto device = [&](int v) { return std::round(v * scale_ / 100.0); };
    const double left = std::clamp(source(ref.corner.left), 0.0, iw);
    const double top = std::clamp(source(ref.corner.top), 0.0, ih);
    const double sx[4] = {0, left, std::clamp(iw - source(ref.corner.right), left, iw), iw};
    const double sy[4] = {0, top, std::clamp(ih - source(ref.corner.bottom), top, ih), ih};
    const double dx[4] = {d.x0, d.x0 + device(ref.corner.left), d.x1 - device(ref.corner.right), d.x1};
    const double dy[4] = {d.y0, d.y0 + device(ref.corner.top), d.y1 - device(ref.corner.bottom), d.y1};
    for (int row = 0; row < 3; ++row) {
      for (int col = 0; col < 3; ++col) {
        DrawPiece(cr_, s, sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row], dx[col], dy[row],
                  dx[col + 1] - dx[col], dy[row + 1] - dy[row]);
      }
    }
  }
  cairo_restore(cr_);
  return true;
}

PangoLayout* Painter::CreateLayout(const std::string& text, const Rect& box, const TextStyle& style) {
  if (text.empty() || box.Empty()) return nullptr;
  const LayoutFont& font = fonts_.Get(style.font);

  // The fonts warmed while the window was being made, if any, serve the first text; the images drawn
  // before it did not wait for them.
  AdoptWarmTextFonts();
  PangoLayout* layout = pango_cairo_create_layout(cr_);
  SetLayoutTextFont(layout, font);
  pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
  pango_layout_set_width(layout, box.width * PANGO_SCALE);
  if (style.wordBreak) {
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_height(layout, box.height * PANGO_SCALE);
  } else {
    pango_layout_set_single_paragraph_mode(layout, TRUE);
    pango_layout_set_height(layout, 0);
  }
  if (style.endEllipsis) pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
  pango_layout_set_alignment(layout, style.align == HAlign::kCenter  ? PANGO_ALIGN_CENTER
                                     : style.align == HAlign::kRight ? PANGO_ALIGN_RIGHT
                                                                     : PANGO_ALIGN_LEFT);
  return layout;
}

void Painter::DrawText(const std::string& text, const Rect& rect, const TextStyle& style) {
  const Rect box = Deflate(rect, style.padding);
  PangoLayout* layout = CreateLayout(text, box, style);
  if (!layout) return;
  int width = 0, height = 0;
  pango_layout_get_pixel_size(layout, &width, &height);
  double y = box.y;
  if (style.valign == VAlign::kCenter) y = box.y + (box.height - height) / 2.0;
  if (style.valign == VAlign::kBottom) y = box.Bottom() - height;

  cairo_save(cr_);
  cairo_rectangle(cr_, box.x, box.y, box.width, box.height);
  cairo_clip(cr_);
  SetSourceArgb(cr_, style.color);
  cairo_move_to(cr_, box.x, y);
  pango_cairo_show_layout(cr_, layout);
  cairo_restore(cr_);
  g_object_unref(layout);
}

TextFacts Painter::MeasureText(const std::string& text, const Rect& rect, const TextStyle& style) {
  TextFacts facts;
  PangoLayout* layout = CreateLayout(text, Deflate(rect, style.padding), style);
  if (!layout) return facts;
  facts.lines = pango_layout_get_line_count(layout);
  facts.ellipsized = pango_layout_is_ellipsized(layout);
  pango_layout_get_pixel_size(layout, &facts.width, &facts.height);
  g_object_unref(layout);
  return facts;
}

void Painter::Clip(const Rect& rect) {
  cairo_save(cr_);
  cairo_rectangle(cr_, rect.x, rect.y, rect.width, rect.height);
  cairo_clip(cr_);
}

void Painter::Restore() {
  cairo_restore(cr_);
}

}  // namespace ui
