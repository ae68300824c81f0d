/*
 * Builds the list of every image the skin package needs: each entry has a folder path, a stem, a
 * size at 100 %, whether it exists at every scale, and a drawing callback. A local Catalog
 * collects entries in call order. Its Caption and Glyphs helpers turn one control into one image
 * per button state, filed under "control/attribute" by AttributeOf, and Dialog adds a dialog's
 * standard set. SkinImages fills one catalog, moves the list out with Take, and appends the game
 * artwork, the only entry made with scaled false. SkinScales, ScaledSize and ImageFileName supply
 * the scale steps, the rounded pixel sizes and the file names that the render step uses.
 */
#include "generator/SkinImages.h"

#include "generator/Artwork.h"
#include "generator/Buttons.h"
#include "generator/Panels.h"

namespace skin {
namespace {

using Draw = std::function<void(cairo_t*, double, double)>;

// Gives the layout attribute that a state's image is filed under; kNormal breaks out of the switch
// and reaches the final return.
const char* AttributeOf(ButtonState state) {
  switch (state) {
    case ButtonState::kHot:
      return "hotimage";
    case ButtonState::kPushed:
      return "pushedimage";
    case ButtonState::kDisabled:
      return "disabledimage";
    case ButtonState::kNormal:
      break;
  }
  return "normalimage";
}

class Catalog {
 public:
  void Add(std::string folder, int width, int height, Draw draw) {
    // Every entry made here gets stem "a" and scaled true, so it is drawn at each step of
    // SkinScales.
    images_.push_back({std::move(folder), "a", width, height, true, std::move(draw)});
  }

  // The lambda captures by value ([=]) because it runs later, after the loop variable and these
  // arguments are gone. For example, states {kN, kH} on "X/ButtonOK" give "X/ButtonOK/normalimage"
  // and "X/ButtonOK/hotimage".
  void Caption(const std::string& control, int width, int height, ButtonLook look, const std::string& caption,
               std::initializer_list<ButtonState> states, ButtonIcon icon = ButtonIcon::kNone) {
    for (ButtonState state : states)
      Add(control + "/" + AttributeOf(state), width, height,
          [=](cairo_t* cr, double w, double h) { DrawCaptionButton(cr, w, h, look, state, caption, icon); });
  }

  // Glyph buttons are square: size serves as both width and height, and the drawing passes only w
  // on.
  void Glyphs(const std::string& control, int size, Glyph glyph, std::initializer_list<ButtonState> states,
              bool danger = false) {
    for (ButtonState state : states)
      Add(control + "/" + AttributeOf(state), size, size,
          [=](cairo_t* cr, double w, double) { DrawGlyphButton(cr, w, glyph, state, danger); });
  }

  // Adds a fixed 380x200 background, a three-state close cross and a two-state OK button, plus a
  // two-state cancel button when withCancel is set, all under the window's name, e.g.
  // "CloseDialog/Window/bkimage".
  void Dialog(const std::string& window, bool withCancel) {
    Add(window + "/Window/bkimage", 380, 200, DrawDialogBackground);
    Glyphs(window + "/ButtonClose", 24, Glyph::kCross, {kN, kH, kP});
    Caption(window + "/ButtonOK", 60, 32, ButtonLook::kDialogOk, "确定", {kN, kH});
    if (withCancel) Caption(window + "/ButtonCancel", 60, 32, ButtonLook::kDialogCancel, "取消", {kN, kH});
  }

  // Moves the list out and leaves the catalog empty, so call it once, after every Add.
  std::vector<SkinImage> Take() { return std::move(images_); }

  // These are short aliases so that state lists read {kN, kH, kP}; SkinImages reaches them as
  // C::kN.
  static constexpr ButtonState kN = ButtonState::kNormal;
  static constexpr ButtonState kH = ButtonState::kHot;
  static constexpr ButtonState kP = ButtonState::kPushed;
  static constexpr ButtonState kD = ButtonState::kDisabled;

 private:
  std::vector<SkinImage> images_;
};

}  // namespace

std::vector<SkinImage> SkinImages() {
  using C = Catalog;
  Catalog c;
  // Folder "1" holds the frame as "a"; the game artwork appended at the end shares this folder as
  // "b".
  c.Add("1", 920, 720, DrawWindowFrame);

  const std::string m = "MainWindow/";
  c.Glyphs(m + "ButtonMin", 24, Glyph::kDash, {C::kN, C::kH, C::kP});
  c.Glyphs(m + "ButtonClose", 24, Glyph::kCross, {C::kN, C::kH, C::kP}, true);
  c.Caption(m + "ButtonBack", 180, 40, ButtonLook::kGlass, "返回首页", {C::kN, C::kH},
            ButtonIcon::kArrowLeft);
  c.Caption(m + "ButtonService", 180, 40, ButtonLook::kGlass, "联系客服", {C::kN, C::kH},
            ButtonIcon::kHeadset);
  // The list's height is set by the program: 40 + 8 pixels of inset and at most 11 rows of 32.
  c.Add(m + "VLayoutHotList/bkimage", 180, 48 + 32 * 11, DrawHotListBackground);
  c.Add(m + "VScrollBar1/thumbnormalimage", 16, 40,
        [](cairo_t* cr, double w, double h) { DrawScrollThumb(cr, w, h, false); });
  c.Add(m + "VScrollBar1/thumbhotimage", 16, 40,
        [](cairo_t* cr, double w, double h) { DrawScrollThumb(cr, w, h, true); });
  c.Add(m + "VScrollBar2/thumbnormalimage", 12, 40,
        [](cairo_t* cr, double w, double h) { DrawScrollThumb(cr, w, h, false); });
  c.Add(m + "VScrollBar2/thumbhotimage", 12, 40,
        [](cairo_t* cr, double w, double h) { DrawScrollThumb(cr, w, h, true); });
  c.Add(m + "Dropbox/bkimage", 660, 440, DrawDropBoxBackground);
  // Each lambda captures its own copy of state, so the three faces differ.
  for (ButtonState state : {C::kN, C::kH, C::kP})
    c.Add(m + "ComboVersion/" + AttributeOf(state), 660, 40,
          [state](cairo_t* cr, double w, double h) { DrawComboFace(cr, w, h, state); });
  c.Add(m + "LoadingText/bkimage", 144, 40, DrawLoadingText);
  c.Caption(m + "ButtonRefresh", 180, 40, ButtonLook::kBlue, "刷新列表", {C::kN, C::kH});
  c.Caption(m + "ButtonInit", 180, 40, ButtonLook::kAccent, "安装游戏", {C::kN, C::kH});
  c.Add(m + "Progress/foreimage", 860, 8, DrawProgressFore);
  c.Caption(m + "ButtonRetry", 360, 40, ButtonLook::kWarning, "订单获取失败点击重新获取", {C::kN, C::kH});
  c.Add(m + "Payment/bkimage", 484, 24, DrawPaymentBanner);
  c.Add(m + "ButtonPaySuccess/normalimage", 180, 180,
        [](cairo_t* cr, double w, double h) { DrawPayResultTile(cr, w, h, PayResult::kSuccess); });
  c.Add(m + "ButtonPayTimeout/normalimage", 180, 180,
        [](cairo_t* cr, double w, double h) { DrawPayResultTile(cr, w, h, PayResult::kTimeout); });
  c.Add(m + "ButtonPayFailure/normalimage", 180, 180,
        [](cairo_t* cr, double w, double h) { DrawPayResultTile(cr, w, h, PayResult::kFailure); });
  // The edit field has a disabled image where buttons usually have a pushed one.
  for (ButtonState state : {C::kN, C::kH, C::kD})
    c.Add(m + "EditFolder/" + AttributeOf(state), 660, 40,
          [state](cairo_t* cr, double w, double h) { DrawEditFace(cr, w, h, state); });
  c.Glyphs(m + "ButtonBrowse", 28, Glyph::kFolder, {C::kN, C::kH, C::kD});
  c.Caption(m + "ButtonDownload", 180, 40, ButtonLook::kAccent, "下载游戏", {C::kN, C::kH, C::kD},
            ButtonIcon::kDownload);
  c.Caption(m + "ButtonInstall", 180, 40, ButtonLook::kAccent, "安装游戏", {C::kN, C::kH});
  c.Caption(m + "ButtonUnArchive", 180, 40, ButtonLook::kAccent, "解压游戏", {C::kN, C::kH, C::kD});
  c.Caption(m + "ButtonFolder", 180, 40, ButtonLook::kBlue, "打开下载文件夹", {C::kN, C::kH, C::kD},
            ButtonIcon::kFolder);
  c.Add(m + "Mask/bkimage", 900, 700, DrawMask);

  c.Dialog("CloseDialog", true);
  // The service dialog carries cancel images too, although its layout offers only the OK button.
  c.Dialog("ServiceDialog", true);

  c.Add("CouponDialog/Window/bkimage", 340, 500, DrawCouponBackground);
  c.Add("CouponDialog/ButtonClose/normalimage", 40, 40,
        [](cairo_t* cr, double w, double) { DrawCircledCross(cr, w); });
  c.Caption("CouponDialog/ButtonOK", 148, 48, ButtonLook::kCoupon, "领取优惠券", {C::kN, C::kH});

  // The artwork is pushed after Take, with scaled false, so only one 900x440 "b.png" is drawn.
  std::vector<SkinImage> images = c.Take();
  images.push_back({"1", "b", 900, 440, false, DrawGameArtwork});
  return images;
}

// The scales run from 100 to 500 in steps of 25, which is 17 scales, with 100 first.
std::vector<int> SkinScales() {
  std::vector<int> scales;
  for (int scale = 100; scale <= 500; scale += 25) scales.push_back(scale);
  return scales;
}

// Adding 50 before the integer division rounds halves up: ScaledSize(15, 150) = (2250 + 50) / 100
// = 23, and ScaledSize(24, 125) = 30.
int ScaledSize(int size, int scale) {
  return (size * scale + 50) / 100;
}

std::string ImageFileName(const std::string& stem, int scale) {
  if (scale == 100) return stem + ".png";
  return stem + "@" + std::to_string(scale) + ".png";
}

}  // namespace skin
