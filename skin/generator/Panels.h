#pragma once

#include <cairo.h>

#include "generator/Buttons.h"

namespace skin {

// Each painter fills a w x h image in 100 % units.

// The main window: soft 10-pixel shadow, rounded white panel, game emblem and title.
void DrawWindowFrame(cairo_t* cr, double w, double h);
// The dark veil laid over the main window while a dialog is open.
void DrawMask(cairo_t* cr, double w, double h);
void DrawHotListBackground(cairo_t* cr, double w, double h);
void DrawDropBoxBackground(cairo_t* cr, double w, double h);
void DrawComboFace(cairo_t* cr, double w, double h, ButtonState state);
void DrawEditFace(cairo_t* cr, double w, double h, ButtonState state);
void DrawProgressFore(cairo_t* cr, double w, double h);
void DrawScrollThumb(cairo_t* cr, double w, double h, bool hot);
void DrawLoadingText(cairo_t* cr, double w, double h);
void DrawPaymentBanner(cairo_t* cr, double w, double h);

enum class PayResult { kSuccess, kTimeout, kFailure };
void DrawPayResultTile(cairo_t* cr, double w, double h, PayResult result);

void DrawDialogBackground(cairo_t* cr, double w, double h);
void DrawCouponBackground(cairo_t* cr, double w, double h);

}  // namespace skin
