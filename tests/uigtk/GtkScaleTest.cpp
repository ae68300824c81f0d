// A toolkit window on the GTK host at the desktop's scale factor: CTest runs this at GDK_SCALE 1 and 2.
// At factor 2 GTK reports twice the DPI, so the window is drawn at 200 %, on a surface whose device pixels
// are twice GTK's units; it must look as at 200 % on a desktop of factor 1.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "DisplayTools.h"
#include "TestSkin.h"
#include "ui/Resources.h"

namespace uigtk {
namespace {

constexpr std::uint32_t kBorder = 0xff101010;
constexpr std::uint32_t kFill = 0xfff0f0f0;
constexpr std::uint32_t kBlack = 0xff000000;
constexpr std::uint32_t kWhite = 0xffffffff;

// A nine-part frame whose 8-unit border is its corner, and a picture of single black and white pixels
// without a variant for any scale, each drawn at 120 x 60 units.
constexpr const char* kLayout = R"(<Window size="300,100">
  <Container name="Root" bkcolor="0xff3060a0">
    <Button name="Frame" pos="20,20,120,60" float="true" bkimage="file='frame.png' corner='8,8,8,8'" />
    <Button name="Board" pos="160,20,120,60" float="true" bkimage="board.png" />
  </Container>
</Window>)";

std::int64_t Rgb(std::uint32_t argb) {
  return argb & 0xffffff;
}

class GtkScaleTest : public testing::Test {
 protected:
  void SetUp() override {
    auto host = std::make_unique<ui::GtkHost>();
    host_ = host.get();
    ui::SetHost(std::move(host));
    const std::string zip =
        uitest::MakeZip({{"Scale.xml", kLayout},
                         {"frame.png", uitest::FramedPng(40, 40, 8, kBorder, kFill)},
                         {"board.png", uitest::CheckerboardPng(120, 60, kBlack, kWhite)}});
    ui::SetResourceZip(zip.data(), zip.size());
  }
  void TearDown() override { ui::SetHost(nullptr); }

  ui::GtkHost* host_ = nullptr;
};

TEST_F(GtkScaleTest, NinePartBordersKeepTheirWidthAndPicturesAreSmoothedAtTheDesktopScale) {
  uitest::TestWindow window("Scale.xml");
  ASSERT_TRUE(window.Create(nullptr, "Scale"));
  window.CenterWindow();
  const int scale = window.GetDPIObj().scale;
  const auto device = [scale](int v) { return v * scale / 100; };
  const ui::Rect frame = window.GetHostWindow()->Frame();
  ASSERT_EQ(frame.width, device(300));
  RecordProperty("scale", scale);

  // The frame's first fill pixel inside its left border, once the window shows.
  const int left = frame.x + device(20), top = frame.y + device(20), border = device(8);
  const int middleY = frame.y + device(50);
  const auto shot = OutputDir() / ("uigtk-scale-" + std::to_string(scale) + ".png");
  EXPECT_EQ(WaitForScreenPixel(*host_, shot, left + border, middleY, Rgb(kFill)), Rgb(kFill));
  EXPECT_EQ(PixelAt(shot, left, middleY), Rgb(kBorder));
  EXPECT_EQ(PixelAt(shot, left + border - 1, middleY), Rgb(kBorder));
  const int right = frame.x + device(140) - 1;
  EXPECT_EQ(PixelAt(shot, right - border + 1, middleY), Rgb(kBorder));
  EXPECT_EQ(PixelAt(shot, right - border, middleY), Rgb(kFill));
  const int middleX = frame.x + device(80);
  EXPECT_EQ(PixelAt(shot, middleX, top + border - 1), Rgb(kBorder));
  EXPECT_EQ(PixelAt(shot, middleX, top + border), Rgb(kFill));

  // A row across the board's middle: at 100 % its own black and white pixels; stretched, blends of them
  // (nearest-neighbour doubling would leave the two colours).
  int blended = 0, unblended = 0;
  for (const std::int64_t pixel : RowAt(shot, frame.x + device(160) + 2, frame.x + device(280) - 2, middleY))
    ++(pixel == Rgb(kBlack) || pixel == Rgb(kWhite) ? unblended : blended);
  if (scale == 100) {
    EXPECT_EQ(blended, 0);
    EXPECT_GT(unblended, 0);
  } else {
    EXPECT_GT(blended, 0);
    EXPECT_EQ(unblended, 0);
  }
  window.Close(0);
}

}  // namespace
}  // namespace uigtk
