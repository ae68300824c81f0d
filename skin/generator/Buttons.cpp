/*
 * Draws button faces for the skin. FillFor maps a look and state to colours; DrawCaptionButton
 * paints a rounded face with an optional border and sheen, then centres an optional icon and the
 * caption together as one block. DrawGlyphButton paints small round glyph buttons and
 * DrawCircledCross a standalone close mark. Solid gives the gradient looks their hot, pushed and
 * disabled variants, while the flat looks pick their own colours.
 */
#include "generator/Buttons.h"

#include <cmath>

#include "generator/Drawing.h"
#include "generator/Icons.h"
#include "generator/Palette.h"

namespace skin {
namespace {

// A border with zero alpha is not stroked; highlight turns the upper sheen on or off.
struct Fill {
  Rgba top;
  Rgba bottom;
  Rgba border;
  Rgba text;
  bool highlight = true;
};

// Hot mixes the ends toward white by 0.18 and 0.14; pushed darkens from the bottom colour alone
// and drops the sheen; disabled is flat.
Fill Solid(const Rgba& top, const Rgba& bottom, ButtonState state, const Rgba& text) {
  switch (state) {
    case ButtonState::kHot:
      return {Mix(top, Hex(0xffffff), 0.18), Mix(bottom, Hex(0xffffff), 0.14), {0, 0, 0, 0}, text};
    case ButtonState::kPushed:
      return {Mix(bottom, Hex(0x000000), 0.12), Mix(bottom, Hex(0x000000), 0.06), {0, 0, 0, 0}, text, false};
    case ButtonState::kDisabled:
      return {palette::kDisabledFill, palette::kDisabledFill, {0, 0, 0, 0}, palette::kDisabledText, false};
    case ButtonState::kNormal:
      break;
  }
  return {top, bottom, {0, 0, 0, 0}, text};
}

Fill FillFor(ButtonLook look, ButtonState state) {
  switch (look) {
    case ButtonLook::kAccent:
      return Solid(palette::kAccentLight, palette::kAccentDark, state, Hex(0xffffff));
    case ButtonLook::kBlue:
    case ButtonLook::kDialogOk:
      return Solid(palette::kBlueLight, palette::kBlueDark, state, Hex(0xffffff));
    case ButtonLook::kCoupon:
      return Solid(Hex(0xffe9a8), Hex(0xffc23d), state, Hex(0xd4241e));
    case ButtonLook::kWarning: {
      // These flat looks tell only normal from any other state, so hot, pushed and disabled look
      // alike.
      const Rgba tint = state == ButtonState::kNormal ? Hex(0xfff6ec) : Hex(0xffe8d1);
      return {tint, tint, palette::kAccent, Hex(0xe8590c), false};
    }
    case ButtonLook::kDialogCancel: {
      const Rgba face = state == ButtonState::kNormal ? Hex(0xffffff) : Hex(0xf1f4f9);
      const Rgba edge = state == ButtonState::kNormal ? Hex(0xcfd5de) : palette::kBlue;
      return {face, face, edge, state == ButtonState::kNormal ? palette::kText : palette::kBlue, false};
    }
    case ButtonLook::kGlass: {
      // Glass changes only when hot; pushed and disabled keep the normal face.
      const double alpha = state == ButtonState::kHot ? 0.72 : 0.48;
      const Rgba face = state == ButtonState::kHot ? Hex(0x1b2440, alpha) : Hex(0x0b1024, alpha);
      return {face, face, Hex(0xffffff, state == ButtonState::kHot ? 0.55 : 0.3), Hex(0xffffff), false};
    }
  }
  // Reached only for values outside the enum, returning a default Fill.
  return {};
}

void DrawIcon(cairo_t* cr, ButtonIcon icon, double cx, double cy, double size, const Rgba& color) {
  switch (icon) {
    case ButtonIcon::kArrowLeft:
      DrawArrowLeft(cr, cx, cy, size, color);
      break;
    case ButtonIcon::kHeadset:
      DrawHeadset(cr, cx, cy, size, color);
      break;
    case ButtonIcon::kDownload:
      DrawDownloadIcon(cr, cx, cy, size, color);
      break;
    case ButtonIcon::kFolder:
      // The folder is drawn 10 % larger, with its back mixed 12 % toward black at the same alpha.
      DrawFolder(cr, cx, cy, size * 1.1, Mix(color, Hex(0x000000, color.a), 0.12), color);
      break;
    case ButtonIcon::kNone:
      break;
  }
}

}  // namespace

void DrawCaptionButton(cairo_t* cr, double w, double h, ButtonLook look, ButtonState state,
                       const std::string& caption, ButtonIcon icon) {
  const Fill fill = FillFor(look, state);
  const bool compact = look == ButtonLook::kDialogOk || look == ButtonLook::kDialogCancel;
  // Dialog buttons get a 4-pixel corner; all other looks become pills with radius h / 2.
  const double radius = compact ? 4 : h / 2;
  const double push = state == ButtonState::kPushed ? 0.5 : 0;

  // The half-pixel inset centres the 1-wide border on pixel rows; pushing moves the top down while
  // the bottom edge stays put.
  RoundedRect(cr, 0.5, 0.5 + push, w - 1, h - 1 - push, radius);
  FillVertical(cr, 0, h, fill.top, fill.bottom);
  if (fill.border.a > 0) {
    cairo_set_line_width(cr, 1);
    SetColor(cr, fill.border);
    cairo_stroke_preserve(cr);
  }
  cairo_new_path(cr);
  if (fill.highlight) {
    // A soft sheen on the upper half reads as a lit, raised surface.
    RoundedRect(cr, 2, 1.5, w - 4, h / 2 - 1, radius - 1);
    FillVertical(cr, 1.5, h / 2, Hex(0xffffff, 0.28), Hex(0xffffff, 0.02));
    cairo_new_path(cr);
  }

  TextStyle text;
  // Pill text is 0.42 h capped at 16: h 32 gives 13.44, h 40 gives 16.
  text.pixels = compact ? 14 : std::min(16.0, h * 0.42);
  text.weight = compact ? 400 : 500;
  text.color = fill.text;
  const double textWidth = MeasureText(cr, caption, text);
  const double iconSize = icon == ButtonIcon::kNone ? 0 : text.pixels * 1.05;
  const double gap = icon == ButtonIcon::kNone ? 0 : 8;
  // Icon, gap and text are centred as one block: w 200, h 40, text 80 give an icon 16.8 wide,
  // total 104.8, left 47.6, icon centre 56, text from 72.4.
  const double left = (w - (iconSize + gap + textWidth)) / 2;
  if (icon != ButtonIcon::kNone) DrawIcon(cr, icon, left + iconSize / 2, h / 2 + push, iconSize, fill.text);
  text.align = Align::kLeft;
  DrawText(cr, caption, text, left + iconSize + gap, push, textWidth + 1, h);
}

void DrawGlyphButton(cairo_t* cr, double size, Glyph glyph, ButtonState state, bool dangerWhenHot) {
  Rgba color = palette::kMuted;
  // A backdrop circle appears only when hot or pushed.
  if (state == ButtonState::kHot || state == ButtonState::kPushed) {
    Rgba backdrop = state == ButtonState::kHot ? Hex(0xe9edf3) : Hex(0xd9dee6);
    color = palette::kText;
    // Only the cross with dangerWhenHot switches to the danger backdrop with a white mark.
    if (dangerWhenHot && glyph == Glyph::kCross) {
      backdrop = state == ButtonState::kHot ? Hex(0xf0453a) : Hex(0xc8352c);
      color = Hex(0xffffff);
    }
    cairo_arc(cr, size / 2, size / 2, size / 2, 0, 2 * M_PI);
    SetColor(cr, backdrop);
    cairo_fill(cr);
  }
  if (state == ButtonState::kDisabled) color = palette::kDisabledText;
  switch (glyph) {
    case Glyph::kDash:
      DrawDash(cr, size / 2, size / 2, size, color);
      break;
    case Glyph::kCross:
      DrawCross(cr, size / 2, size / 2, size * 0.36, size * 0.08, color);
      break;
    case Glyph::kFolder: {
      // The folder ignores color and picks its own by state; pushed shares the normal front.
      const Rgba front = state == ButtonState::kDisabled ? Hex(0xc9ced6)
                         : state == ButtonState::kHot    ? Hex(0xffc857)
                                                         : Hex(0xffb938);
      const Rgba back = state == ButtonState::kDisabled ? Hex(0xb3b9c2) : Hex(0xe8961c);
      DrawFolder(cr, size / 2, size / 2, size * 0.86, back, front);
      break;
    }
  }
}

void DrawCircledCross(cairo_t* cr, double size) {
  const double c = size / 2;
  // Inset 1.5 keeps the 2-wide stroke, which reaches radius c − 0.5, inside the image;
  // fill_preserve lets the stroke reuse the circle.
  cairo_arc(cr, c, c, c - 1.5, 0, 2 * M_PI);
  SetColor(cr, Hex(0x000000, 0.12));
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 2);
  SetColor(cr, Hex(0xffffff, 0.9));
  cairo_stroke(cr);
  DrawCross(cr, c, c, size * 0.34, 2.4, Hex(0xffffff, 0.95));
}

}  // namespace skin
