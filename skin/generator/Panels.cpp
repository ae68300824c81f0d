/*
 * Paints the skin's images: the window frame, lists, input faces, progress, payment and dialog
 * pieces. Each function fills a w x h canvas in unscaled units, using the helpers from Drawing.cpp
 * and the icons from Icons.cpp. The bordered pieces build a rounded outline, fill it while keeping
 * the path, then stroke it with Outline. Clipped overlays and text follow. Every clip ends with
 * cairo_restore or cairo_reset_clip, so later drawing is not cut off. Many coordinates are fixed
 * numbers, so the image sizes have to match those layouts.
 */
#include "generator/Panels.h"

#include <cmath>

#include "generator/Drawing.h"
#include "generator/Icons.h"
#include "generator/Palette.h"

namespace skin {
namespace {

// The margin kept on every side of the window image for the shadow, so the white panel is w − 20
// by h − 20.
constexpr double kShadow = 10;
constexpr double kPanelRadius = 8;

// Strokes and clears the path. On the half-unit-offset outlines used here, the default width of 1
// lands on whole pixels at 100 %.
void Outline(cairo_t* cr, const Rgba& color, double width = 1) {
  cairo_set_line_width(cr, width);
  SetColor(cr, color);
  cairo_stroke(cr);
}

}  // namespace

void DrawWindowFrame(cairo_t* cr, double w, double h) {
  const double pw = w - 2 * kShadow;
  const double ph = h - 2 * kShadow;
  // The shadow is moved 1 unit down and spreads 10, so its outer ring touches the left and right
  // image edges.
  SoftShadow(cr, kShadow, kShadow + 1, pw, ph, kPanelRadius, kShadow, Hex(0x0a1024, 0.45));

  RoundedRect(cr, kShadow, kShadow, pw, ph, kPanelRadius);
  SetColor(cr, Hex(0xffffff));
  cairo_fill(cr);
  // The page band under the artwork gets a faint cool tint so the white controls stand out.
  cairo_rectangle(cr, kShadow, 490, pw, ph - 480);
  cairo_clip(cr);
  RoundedRect(cr, kShadow, kShadow, pw, ph, kPanelRadius);
  FillVertical(cr, 490, ph - 480, Hex(0xf3f6fb), Hex(0xffffff));
  // FillVertical preserves its path, so the path is discarded before the clip is lifted.
  cairo_new_path(cr);
  cairo_reset_clip(cr);

  DrawGameEmblem(cr, 24, 18, 24);
  TextStyle title;
  title.pixels = 15;
  title.weight = 500;
  title.color = palette::kText;
  title.align = Align::kLeft;
  DrawText(cr, "Vellicor-安装向导", title, 58, 18, 400, 24);
}

void DrawMask(cairo_t* cr, double w, double h) {
  RoundedRect(cr, 0, 0, w, h, kPanelRadius);
  // Mid grey at alpha 229/255, about 90 % opaque.
  cairo_set_source_rgba(cr, 56 / 255.0, 56 / 255.0, 56 / 255.0, 229 / 255.0);
  cairo_fill(cr);
}

void DrawHotListBackground(cairo_t* cr, double w, double h) {
  // The half-unit inset keeps the whole 1-unit outline inside the image.
  RoundedRect(cr, 0.5, 0.5, w - 1, h - 1, 12);
  SetColor(cr, Hex(0xffffff, 0.94));
  cairo_fill_preserve(cr);
  Outline(cr, Hex(0xffffff, 0.6));

  cairo_save(cr);
  // The clip is 40 tall but the rounded path is 60, so only the header's top corners are rounded
  // and its bottom edge is square.
  cairo_rectangle(cr, 0, 0, w, 40);
  cairo_clip(cr);
  RoundedRect(cr, 0.5, 0.5, w - 1, 60, 12);
  FillHorizontal(cr, 0, w, {1.0, 0.45, 0.1}, {1.0, 0.66, 0.25});
  cairo_restore(cr);

  TextStyle heading;
  heading.pixels = 16;
  heading.weight = 700;
  heading.color = Hex(0xffffff);
  heading.align = Align::kLeft;
  const double textWidth = MeasureText(cr, "热门游戏", heading);
  // The 20-unit flame, a 6-unit gap and the text are centred as one group: w 300 and a text width
  // of 64 give left 105, the flame centre at 115 and the text at 131.
  const double left = (w - (20 + 6 + textWidth)) / 2;
  DrawFlame(cr, left + 10, 20, 20);
  DrawText(cr, "热门游戏", heading, left + 26, 0, textWidth + 1, 40);
}

void DrawDropBoxBackground(cairo_t* cr, double w, double h) {
  RoundedRect(cr, 0.5, 0.5, w - 1, h - 1, 8);
  SetColor(cr, Hex(0xffffff));
  cairo_fill_preserve(cr);
  Outline(cr, palette::kBorder);

  cairo_save(cr);
  // The clip stays inside the 1-unit border and stops at y 40, the line the divider below is drawn
  // on.
  cairo_rectangle(cr, 1, 1, w - 2, 39);
  cairo_clip(cr);
  RoundedRect(cr, 1, 1, w - 2, 60, 7.5);
  FillVertical(cr, 0, 40, Hex(0xf6f8fc), Hex(0xeef2f8));
  cairo_restore(cr);
  cairo_move_to(cr, 1, 40.5);
  cairo_line_to(cr, w - 1, 40.5);
  Outline(cr, Hex(0xe3e7ee));

  DrawListIcon(cr, 30, 20, 14, palette::kBlue);
  TextStyle heading;
  heading.pixels = 14;
  heading.weight = 500;
  heading.color = palette::kText;
  heading.align = Align::kLeft;
  DrawText(cr, "游戏列表", heading, 46, 0, 200, 40);
}

void DrawComboFace(cairo_t* cr, double w, double h, ButtonState state) {
  // Hot and pushed switch the border and chevron to the accent colour; pushed also tints the face
  // and widens the border to 1.5.
  const bool active = state != ButtonState::kNormal;
  RoundedRect(cr, 0.5, 0.5, w - 1, h - 1, 6);
  SetColor(cr, state == ButtonState::kPushed ? Hex(0xfff7ee) : Hex(0xffffff));
  cairo_fill_preserve(cr);
  Outline(cr, active ? palette::kAccent : palette::kBorder, state == ButtonState::kPushed ? 1.5 : 1);
  // The chevron points up except while pushed, 24 units in from the right edge.
  DrawChevron(cr, w - 24, h / 2, 10, state != ButtonState::kPushed,
              active ? palette::kAccent : palette::kMuted);
}

void DrawEditFace(cairo_t* cr, double w, double h, ButtonState state) {
  RoundedRect(cr, 0.5, 0.5, w - 1, h - 1, 6);
  Rgba face = Hex(0xf8f9fb);
  Rgba edge = palette::kBorder;
  // Hot and pushed share one look; the disabled check comes last and sets its own colours.
  if (state == ButtonState::kHot || state == ButtonState::kPushed) {
    face = Hex(0xffffff);
    edge = palette::kBlue;
  }
  if (state == ButtonState::kDisabled) {
    face = Hex(0xeef0f3);
    edge = Hex(0xe1e4e8);
  }
  SetColor(cr, face);
  cairo_fill_preserve(cr);
  Outline(cr, edge);
}

void DrawProgressFore(cairo_t* cr, double w, double h) {
  // A radius of h/2 makes a pill, the largest value RoundedRect allows.
  RoundedRect(cr, 0, 0, w, h, h / 2);
  FillHorizontal(cr, 0, w, {1.0, 0.72, 0.3}, {1.0, 0.45, 0.0});
  // The gloss strip is inset h/4 at each end and is 0.35h tall: for h 8 it spans x 2 to w − 2 and
  // y 1 to 3.8.
  RoundedRect(cr, h / 4, 1, w - h / 2, h * 0.35, h * 0.2);
  SetColor(cr, Hex(0xffffff, 0.35));
  cairo_fill(cr);
}

void DrawScrollThumb(cairo_t* cr, double w, double h, bool hot) {
  // The thumb is half the track width and centred: for w 12 it is 6 wide at x 3 with radius 3,
  // inset 2 at the top and bottom.
  const double inset = w / 4;
  RoundedRect(cr, inset, 2, w - 2 * inset, h - 4, (w - 2 * inset) / 2);
  SetColor(cr, hot ? Hex(0x8d95a1) : Hex(0xc3c9d2));
  cairo_fill(cr);
}

void DrawLoadingText(cairo_t* cr, double w, double h) {
  TextStyle text;
  text.pixels = 14;
  text.color = palette::kMuted;
  text.align = Align::kRight;
  DrawText(cr, "游戏列表正在加载中", text, 0, 0, w - 4, h);
}

void DrawPaymentBanner(cairo_t* cr, double w, double h) {
  // Two 20-unit badges at x 0–20 and 24–44, with the text starting at x 52.
  DrawGlyphBadge(cr, 10, h / 2, 10, Hex(0x1677ff), "支");
  DrawGlyphBadge(cr, 34, h / 2, 10, Hex(0x09bb07), "微");
  TextStyle text;
  text.pixels = 13;
  text.color = palette::kMuted;
  text.align = Align::kLeft;
  DrawText(cr, "支付宝、微信均可扫码支付，支付成功后自动开始下载安装", text, 52, 0, w - 52, h);
}

void DrawPayResultTile(cairo_t* cr, double w, double h, PayResult result) {
  RoundedRect(cr, 0.5, 0.5, w - 1, h - 1, 10);
  SetColor(cr, Hex(0xffffff));
  cairo_fill_preserve(cr);
  Outline(cr, Hex(0xe6e9ef));

  // A result that is neither success nor timeout takes the danger colour, and the failure strings
  // below.
  const Rgba tone = result == PayResult::kSuccess   ? palette::kSuccess
                    : result == PayResult::kTimeout ? palette::kWarning
                                                    : palette::kDanger;
  const double cx = w / 2;
  const double cy = h * 0.38;
  cairo_arc(cr, cx, cy, 40, 0, 2 * M_PI);
  // The halo is the tone mixed 85 % towards white, a disc of radius 40 behind the solid disc of
  // radius 30.
  SetColor(cr, Mix(tone, Hex(0xffffff), 0.85));
  cairo_fill(cr);
  cairo_arc(cr, cx, cy, 30, 0, 2 * M_PI);
  SetColor(cr, tone);
  cairo_fill(cr);
  if (result == PayResult::kSuccess) DrawTick(cr, cx, cy, 28, 5, Hex(0xffffff));
  if (result == PayResult::kTimeout) DrawExclamation(cr, cx, cy - 2, 28, Hex(0xffffff));
  if (result == PayResult::kFailure) DrawCross(cr, cx, cy, 22, 5, Hex(0xffffff));

  const char* title = result == PayResult::kSuccess   ? "支付成功"
                      : result == PayResult::kTimeout ? "支付超时"
                                                      : "支付失败";
  const char* action = result == PayResult::kSuccess   ? "马上跳转"
                       : result == PayResult::kTimeout ? "点击刷新"
                                                       : "点击重试";
  TextStyle line;
  line.pixels = 18;
  line.weight = 700;
  line.color = palette::kText;
  DrawText(cr, title, line, 0, h * 0.64, w, 24);
  line.pixels = 14;
  line.weight = 400;
  line.color = result == PayResult::kSuccess ? palette::kSuccess : palette::kBlue;
  DrawText(cr, action, line, 0, h * 0.64 + 28, w, 20);
}

void DrawDialogBackground(cairo_t* cr, double w, double h) {
  RoundedRect(cr, 0.5, 0.5, w - 1, h - 1, 8);
  FillVertical(cr, 0, h, Hex(0xf2f6fd), Hex(0xffffff));
  Outline(cr, Hex(0xd5dbe5));
  // A thin accent line along the top edge ties the dialogs to the main window's palette.
  cairo_save(cr);
  // The clip repeats the border shape so the 3-unit accent strip follows the rounded top corners.
  RoundedRect(cr, 0.5, 0.5, w - 1, h - 1, 8);
  cairo_clip(cr);
  cairo_rectangle(cr, 0, 0, w, 3);
  FillHorizontal(cr, 0, w, {0.18, 0.42, 1.0}, {1.0, 0.55, 0.1});
  cairo_restore(cr);
  // The divider sits 60 units down, inset 16 on each side.
  cairo_move_to(cr, 16, 60.5);
  cairo_line_to(cr, w - 16, 60.5);
  Outline(cr, Hex(0xe6eaf0));
}

void DrawCouponBackground(cairo_t* cr, double w, double h) {
  RoundedRect(cr, 0, 0, w, h, 16);
  FillVertical(cr, 0, h, Hex(0xff6a3d), Hex(0xd81e2a));
  cairo_save(cr);
  RoundedRect(cr, 0, 0, w, h, 16);
  cairo_clip(cr);
  // Large faint rings give the card a festive texture without competing with the text.
  for (int i = 0; i < 4; ++i) {
    // Rings alternate between 0.1 w and 0.92 w, moving down 0.25 h each time, with radii 60, 78,
    // 96 and 114.
    cairo_arc(cr, w * (i % 2 == 0 ? 0.1 : 0.92), h * (0.15 + 0.25 * i), 60 + 18 * i, 0, 2 * M_PI);
    SetColor(cr, Hex(0xffffff, 0.06));
    cairo_fill(cr);
  }
  cairo_restore(cr);

  TextStyle heading;
  heading.pixels = 36;
  heading.weight = 900;
  heading.color = Hex(0xfff3c4);
  DrawText(cr, "限时优惠券", heading, 0, 84, w, 56);

  // The ticket: cream card with a notch on each side where it would be torn off.
  const double tx = 20, ty = 168, tw = w - 40, th = 132;
  cairo_save(cr);
  // Clipping to the ticket rectangle halves each notch circle, so the notches are semicircular
  // bites.
  cairo_rectangle(cr, tx, ty, tw, th);
  cairo_clip(cr);
  RoundedRect(cr, tx, ty, tw, th, 10);
  cairo_new_sub_path(cr);
  cairo_arc(cr, tx, ty + th / 2, 10, 0, 2 * M_PI);
  cairo_new_sub_path(cr);
  cairo_arc(cr, tx + tw, ty + th / 2, 10, 0, 2 * M_PI);
  // Even-odd filling turns each circle's overlap with the ticket into a hole that shows the red
  // card; the rule was set after the save, so restore resets it.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  FillVertical(cr, ty, th, Hex(0xfffaf0), Hex(0xffeccb));
  cairo_new_path(cr);
  cairo_restore(cr);
  // A pattern of 5 on and 4 off gives the inner dashed border; the dash stays on the context, so
  // it is cleared right after.
  const double dashes[] = {5, 4};
  cairo_set_dash(cr, dashes, 2, 0);
  RoundedRect(cr, tx + 6, ty + 6, tw - 12, th - 12, 6);
  Outline(cr, Hex(0xffb45a, 0.8));
  cairo_set_dash(cr, nullptr, 0, 0);

  TextStyle note;
  note.pixels = 13;
  note.color = Hex(0xffffff, 0.88);
  DrawText(cr, "限时优惠券仅限本次使用过期作废", note, 0, 392, w, 24);
}

}  // namespace skin
