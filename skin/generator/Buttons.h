#pragma once

#include <cairo.h>

#include <string>

namespace skin {

enum class ButtonState { kNormal, kHot, kPushed, kDisabled };

enum class ButtonLook {
  kAccent,        // orange call to action
  kBlue,          // blue secondary action
  kWarning,       // outlined orange, for a failure that offers a retry
  kGlass,         // translucent dark, over the game artwork
  kDialogOk,      // compact blue dialog button
  kDialogCancel,  // compact outlined dialog button
  kCoupon,        // gold button on the coupon's red card
};

enum class ButtonIcon { kNone, kArrowLeft, kHeadset, kDownload, kFolder };

// A captioned button filling w x h; the icon, when any, sits left of the caption and both are centred.
void DrawCaptionButton(cairo_t* cr, double w, double h, ButtonLook look, ButtonState state,
                       const std::string& caption, ButtonIcon icon = ButtonIcon::kNone);

enum class Glyph { kDash, kCross, kFolder };

// A small title-bar style button: a glyph that gains a round backdrop when hot or pushed.
void DrawGlyphButton(cairo_t* cr, double size, Glyph glyph, ButtonState state, bool dangerWhenHot);

// The coupon dialog's circled cross, light on its red card.
void DrawCircledCross(cairo_t* cr, double size);

}  // namespace skin
