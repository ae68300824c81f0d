#include <cairo.h>
#include <gtest/gtest.h>

#include "TestSkin.h"
#include "ui/ImageStore.h"
#include "ui/Painter.h"
#include "ui/Resources.h"
#include "ui/WindowCore.h"
#include "ui/controls/ButtonUI.h"
#include "ui/controls/LoadingUI.h"
#include "ui/controls/ProgressUI.h"
#include "ui/controls/TextUI.h"

namespace uitest {
namespace {

class RenderTest : public HeadlessTest {
 protected:
  // The window's pixel at a device position, saving the rendering as an artefact named after the test.
  std::uint32_t PixelAt(const TestWindow& window, int x, int y) {
    const auto pixels = Host().Render(window);
    EXPECT_TRUE(pixels.has_value());
    if (!pixels || x >= pixels->width || y >= pixels->height) return 0;
    return pixels->At(x, y);
  }
  void Save(const TestWindow& window, const std::string& name) {
    EXPECT_TRUE(Host().SaveWindowPng(window, OutputPath("ui-" + name + ".png")));
  }
};

TEST_F(RenderTest, AtOneHundredPercentTheImagesAreDrawnAsTheyAre) {
  auto window = Open();
  Save(*window, "100");
  EXPECT_EQ(PixelAt(*window, 15, 45), kNormal);     // away from the button's centred text
  EXPECT_EQ(PixelAt(*window, 9, 55), 0xffffffffu);  // the root's background beside the button
  EXPECT_EQ(PixelAt(*window, 10, 40), kNormal);
  EXPECT_EQ(PixelAt(*window, 109, 69), kNormal);
  EXPECT_EQ(PixelAt(*window, 110, 69), 0xffffffffu);
}

TEST_F(RenderTest, AtOneHundredFiftyPercentTheScaledVariantIsUsedAndMissingOnesFallBack) {
  Host().SetDpi(144);
  auto window = Open();
  ASSERT_EQ(window->GetDPIObj().scale, 150);
  EXPECT_EQ(Host().NativeOf(*window)->Frame().width, 600);
  Save(*window, "150");
  // Btn at 10,40,100,30 covers device pixels 15..164 x 60..104, with the "a@150.png" variant.
  EXPECT_EQ(PixelAt(*window, 15, 60), kNormal150);
  EXPECT_EQ(PixelAt(*window, 164, 104), kNormal150);
  EXPECT_EQ(PixelAt(*window, 165, 104), 0xffffffffu);
  // The hot image has no 150 % variant: the 100 % one stands in, stretched over the same pixels.
  ASSERT_TRUE(Host().MoveMouse(*window, 60, 55));
  EXPECT_EQ(PixelAt(*window, 23, 68), kHot);
  EXPECT_EQ(PixelAt(*window, 164, 104), kHot);
}

// At every scale, and at a desktop scale factor of 2 (where the DPI includes the factor and the surface's
// device pixels are twice its units), the borders are as wide as the scale makes them.
TEST_F(RenderTest, ANinePartStretchKeepsItsCorners) {
  struct Case {
    int dpi;
    int deviceScale;
  };
  for (const Case c : {Case{96, 1}, Case{144, 1}, Case{192, 1}, Case{192, 2}, Case{240, 2}}) {
    SCOPED_TRACE(std::to_string(c.dpi) + " dpi at desktop scale factor " + std::to_string(c.deviceScale));
    Host().SetDpi(c.dpi);
    Host().SetDeviceScale(c.deviceScale);
    auto window = Open();
    const int scale = window->GetDPIObj().scale;
    const auto device = [scale](int v) { return v * scale / 100; };
    // "Nine" at 10,190,120,50 with a 20x20 image whose 4-pixel border is the corner.
    const int left = device(10), top = device(190), right = device(130) - 1, border = device(4);
    const int middleY = device(215);
    EXPECT_EQ(PixelAt(*window, left, top), kFrameBorder);
    EXPECT_EQ(PixelAt(*window, left + border - 1, middleY), kFrameBorder);
    EXPECT_EQ(PixelAt(*window, left + border, middleY), kFrameFill);
    EXPECT_EQ(PixelAt(*window, right - border + 1, middleY), kFrameBorder);
    EXPECT_EQ(PixelAt(*window, right - border, middleY), kFrameFill);
    EXPECT_EQ(PixelAt(*window, device(70), top + border - 1), kFrameBorder);
    EXPECT_EQ(PixelAt(*window, device(70), top + border), kFrameFill);
  }
}

// A bottom border of 94 on a 20-pixel image takes what the top border leaves of it: the pixels the bottom
// row draws come from the image, none from memory before it.
TEST_F(RenderTest, ANinePartWithABorderLargerThanTheImageReadsOnlyTheImage) {
  auto window = Open();
  ui::CControlUI* nine = window->FindControl("Nine");
  ASSERT_NE(nine, nullptr);
  nine->SetAttribute("bkimage", "file='t\\frame.png' corner='4,4,4,94'");
  Save(*window, "nine-large-border");
  // "Nine" at 10,190,120,50: the bottom row spans device rows 146 to 239, from image rows 4 to 19.
  EXPECT_EQ(PixelAt(*window, 70, 150), kFrameFill);
  EXPECT_EQ(PixelAt(*window, 70, 200), kFrameFill);
  EXPECT_EQ(PixelAt(*window, 70, 239), kFrameBorder);
  EXPECT_EQ(PixelAt(*window, 129, 239), kFrameBorder);
}

// A picture without a variant for the scale (the game picture has none) is stretched smoothly at every
// scale and desktop scale factor: a board of single pixels in two colours turns into blends of them, where
// nearest-neighbour doubling would leave blocks of the two colours.
TEST_F(RenderTest, APictureWithoutAVariantIsStretchedSmoothly) {
  constexpr std::uint32_t kBlack = 0xff000000, kWhite = 0xffffffff;
  const std::string board = CheckerboardPng(120, 50, kBlack, kWhite);
  ui::AddImageFromPng("board", board.data(), board.size());
  struct Case {
    int dpi;
    int deviceScale;
  };
  for (const Case c : {Case{144, 1}, Case{192, 1}, Case{192, 2}, Case{240, 2}}) {
    SCOPED_TRACE(std::to_string(c.dpi) + " dpi at desktop scale factor " + std::to_string(c.deviceScale));
    Host().SetDpi(c.dpi);
    Host().SetDeviceScale(c.deviceScale);
    auto window = Open();
    window->FindControl("Nine")->SetAttribute("bkimage", "board");
    Save(*window, "board-" + std::to_string(c.dpi) + "-" + std::to_string(c.deviceScale));
    const int scale = window->GetDPIObj().scale;
    const auto device = [scale](int v) { return v * scale / 100; };
    const auto pixels = Host().Render(*window);
    ASSERT_TRUE(pixels.has_value());
    // "Nine" at 10,190,120,50 (the board's own size), without its outer two device pixels, where the
    // picture's edge is padded rather than blended.
    int blended = 0, unblended = 0;
    for (int y = device(190) + 2; y < device(240) - 2; ++y) {
      for (int x = device(10) + 2; x < device(130) - 2; ++x) {
        const std::uint32_t p = pixels->At(x, y);
        ++(p == kBlack || p == kWhite ? unblended : blended);
      }
    }
    EXPECT_GT(blended, 0);
    EXPECT_EQ(unblended, 0);
  }
}

TEST_F(RenderTest, EllipsisCutsALongChineseTextOnOneLine) {
  auto window = Open();
  auto* label = window->FindControl<ui::CTextUI>("Label");
  const std::string text = "这是一个非常非常长的中文游戏名称，无法在一行里放下";
  label->SetText(text);
  label->SetAttribute("endellipsis", "true");
  label->SetAttribute("wordbreak", "false");
  Save(*window, "ellipsis");

  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 10, 10);
  cairo_t* cr = cairo_create(surface);
  ui::Painter painter(cr, 100, window->GetCore()->Fonts());
  const ui::TextFacts cut = painter.MeasureText(text, label->GetPos(), label->GetTextStyle());
  EXPECT_EQ(cut.lines, 1);
  EXPECT_TRUE(cut.ellipsized);
  EXPECT_LE(cut.width, label->GetPos().width);
  const ui::TextFacts shortText = painter.MeasureText("标签", label->GetPos(), label->GetTextStyle());
  EXPECT_FALSE(shortText.ellipsized);
  label->SetAttribute("wordbreak", "true");
  label->SetAttribute("endellipsis", "false");
  label->SetFixedHeight(200);
  EXPECT_GT(painter.MeasureText(text, label->GetPos(), label->GetTextStyle()).lines, 1);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);

  // Drawn: dark ink only inside the label, on one line.
  label->SetFixedHeight(20);
  label->SetAttribute("wordbreak", "false");
  label->SetAttribute("endellipsis", "true");
  const auto pixels = Host().Render(*window);
  ASSERT_TRUE(pixels.has_value());
  int inked = 0, minY = 1000, maxY = -1;
  for (int y = 0; y < 80; ++y) {
    for (int x = 115; x < 225; ++x) {
      const std::uint32_t p = pixels->At(x, y);
      if ((p & 0xff) < 0x80 && ((p >> 8) & 0xff) < 0x80 && ((p >> 16) & 0xff) < 0x80) {
        ++inked;
        EXPECT_TRUE(label->GetPos().Contains(x, y)) << x << "," << y;
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
      }
    }
  }
  EXPECT_GT(inked, 20);
  EXPECT_LE(maxY - minY, 18);
}

TEST_F(RenderTest, ProgressDrawsTheForeImageOverTheValueShareAndIgnoresEqualOrOutOfRangeValues) {
  auto window = Open();
  auto* bar = window->FindControl<ui::CProgressUI>("Bar");  // 150,140,100,10
  EXPECT_EQ(bar->GetValue(), 0);
  EXPECT_NE(PixelAt(*window, 151, 145), kFore);
  bar->SetValue(50);
  EXPECT_EQ(PixelAt(*window, 151, 145), kFore);
  EXPECT_EQ(PixelAt(*window, 199, 145), kFore);
  EXPECT_EQ(PixelAt(*window, 200, 145), 0xffffffffu);

  struct Case {
    int value;
    int expected;
  };
  for (const Case c : {Case{50, 50}, Case{101, 50}, Case{-1, 50}, Case{100, 100}, Case{0, 0}}) {
    const int before = Host().NativeOf(*window)->Invalidations();
    bar->SetValue(c.value);
    EXPECT_EQ(bar->GetValue(), c.expected) << c.value;
    if (c.value == 50 || c.value == 101 || c.value == -1) {
      EXPECT_EQ(Host().NativeOf(*window)->Invalidations(), before) << c.value;
    }
  }
}

TEST_F(RenderTest, ANamedImageReplacedUnderTheSameNameRepaintsWithTheNewPixels) {
  auto window = Open();
  auto* button = window->FindControl<ui::CButtonUI>("Btn");
  constexpr std::uint32_t kRed = 0xffff0000, kBlue = 0xff0000ff;
  const std::string red = SolidPng(100, 30, kRed);
  const std::string blue = SolidPng(100, 30, kBlue);
  ui::AddImageFromPng("qr", red.data(), red.size());
  button->SetNormalImage("qr");
  EXPECT_EQ(button->GetNormalImage(), "qr");
  EXPECT_EQ(PixelAt(*window, 15, 45), kRed);

  ui::AddImageFromPng("qr", blue.data(), blue.size());
  const int before = Host().NativeOf(*window)->Invalidations();
  button->SetNormalImage("qr");
  EXPECT_GT(Host().NativeOf(*window)->Invalidations(), before);
  EXPECT_EQ(PixelAt(*window, 15, 45), kBlue);

  // Bytes that are not a PNG register nothing: the older image stays, a new name stays unknown.
  const std::string garbage = "\x89PNG\r\n\x1a\n not really";
  ui::AddImageFromPng("qr", garbage.data(), garbage.size());
  EXPECT_EQ(PixelAt(*window, 15, 45), kBlue);
  ui::AddImageFromPng("broken", garbage.data(), garbage.size());
  button->SetNormalImage("broken");
  EXPECT_EQ(PixelAt(*window, 15, 45), 0xffffffffu);
}

TEST_F(RenderTest, TheSpinnerDrawsInsideItsRectangleOnlyWhileVisible) {
  auto window = Open();
  auto* spin = window->FindControl<ui::CLoadingUI>("Spin");  // 340,120,40,40
  const auto inkInSpinner = [&] {
    const auto pixels = Host().Render(*window);
    int ink = 0;
    for (int y = 120; y < 160; ++y) {
      for (int x = 340; x < 380; ++x) ink += pixels->At(x, y) != 0xffffffffu ? 1 : 0;
    }
    return ink;
  };
  EXPECT_GT(inkInSpinner(), 10);
  spin->SetVisible(false);
  EXPECT_EQ(inkInSpinner(), 0);
}

TEST(ImageNames, ScaledVariantNames) {
  struct Case {
    const char* name;
    int scale;
    const char* expected;
  };
  for (const Case c :
       {Case{"x/a.png", 100, "x/a.png"}, Case{"x/a.png", 150, "x/a@150.png"},
        Case{"MainWindow/ButtonInit/normalimage/a.png", 500, "MainWindow/ButtonInit/normalimage/a@500.png"},
        Case{"dir.v2/file", 125, "dir.v2/file@125"}}) {
    EXPECT_EQ(ui::ScaledImageName(c.name, c.scale), c.expected);
  }
}

}  // namespace
}  // namespace uitest
