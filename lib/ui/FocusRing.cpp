/*
 * Paints the focus ring as two nested one-unit frames, each filled as the even-odd difference
 * between a rectangle and that rectangle inset by one.
 */
#include "ui/FocusRing.h"

#include <cairo.h>

#include <cstdint>

#include "ui/Painter.h"

namespace ui {
namespace {

constexpr std::uint32_t kDark = 0xff1f1f1f;
constexpr std::uint32_t kLight = 0xffffffff;

// The band between rect and rect shrunk by one unit on every side.
void FillBand(cairo_t* cr, const Rect& rect, std::uint32_t argb) {
  // Two units or less across leaves no hole, so nothing is drawn; for a 4-wide rectangle only the
  // dark band shows.
  if (rect.width <= 2 || rect.height <= 2) return;
  cairo_new_path(cr);
  cairo_rectangle(cr, rect.x, rect.y, rect.width, rect.height);
  cairo_rectangle(cr, rect.x + 1, rect.y + 1, rect.width - 2, rect.height - 2);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  SetSourceArgb(cr, argb);
  cairo_fill(cr);
}

}  // namespace

void PaintFocusRing(Painter& painter, const Rect& rect) {
  cairo_t* cr = painter.Context();
  cairo_save(cr);
  FillBand(cr, rect, kDark);
  FillBand(cr, Rect{rect.x + 1, rect.y + 1, rect.width - 2, rect.height - 2}, kLight);
  cairo_restore(cr);
}

}  // namespace ui
