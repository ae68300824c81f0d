#include <cairo.h>
#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "ui/FontTable.h"
#include "ui/Painter.h"
#include "ui/TextFontWarmUp.h"

namespace uitest {
namespace {

constexpr int kWidth = 240, kHeight = 40;

// Mixed Han and Latin text in the layouts' own font (which this system lacks, so the fallback serves),
// painted on the calling thread with its default font map.
std::vector<std::uint8_t> PaintSampleText() {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
  cairo_t* cr = cairo_create(surface);
  ui::FontTable fonts;
  fonts.Set(1, ui::LayoutFont{"微软雅黑", 14, false});
  ui::Painter painter(cr, 100, fonts);
  ui::TextStyle style;
  style.font = 1;
  painter.DrawText("选择版本 Version 2.1", ui::Rect{0, 0, kWidth, kHeight}, style);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  const auto* data = cairo_image_surface_get_data(surface);
  std::vector<std::uint8_t> pixels(data, data + cairo_image_surface_get_stride(surface) * kHeight);
  cairo_surface_destroy(surface);
  return pixels;
}

int InkedPixels(const std::vector<std::uint8_t>& pixels) {
  int inked = 0;
  for (std::size_t i = 3; i < pixels.size(); i += 4) inked += pixels[i] != 0;
  return inked;
}

// Each case runs on a thread of its own, as a UI thread: Pango keeps one default font map per thread.
template <typename F>
void OnNewThread(F&& body) {
  std::thread thread(std::forward<F>(body));
  thread.join();
}

TEST(TextFontWarmUp, TheWarmedFontMapBecomesTheThreadsOwnAndPaintsTheSameText) {
  std::vector<std::uint8_t> withoutWarmUp;
  OnNewThread([&] { withoutWarmUp = PaintSampleText(); });
  ASSERT_GT(InkedPixels(withoutWarmUp), 100);

  OnNewThread([&] {
    // Taking before any warm-up was started changes nothing.
    PangoFontMap* own = pango_cairo_font_map_get_default();
    ui::AdoptWarmTextFonts();
    EXPECT_EQ(pango_cairo_font_map_get_default(), own);

    ui::StartTextFontWarmUp();
    ui::StartTextFontWarmUp();  // the second start is no second warm-up
    ui::AdoptWarmTextFonts();
    PangoFontMap* warmed = pango_cairo_font_map_get_default();
    EXPECT_NE(warmed, own);
    EXPECT_EQ(PaintSampleText(), withoutWarmUp);

    // Taken once: a second adoption keeps the map the thread paints with.
    ui::AdoptWarmTextFonts();
    EXPECT_EQ(pango_cairo_font_map_get_default(), warmed);
  });
}

// A process that ends before its first window (an error box at start, say) ends as it means to, with the
// warm-up's thread joined rather than the process aborted under it.
TEST(TextFontWarmUp, AWarmUpNeverTakenLetsTheProcessEndAsItMeans) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        ui::StartTextFontWarmUp();
        std::exit(3);
      },
      testing::ExitedWithCode(3), "");
}

}  // namespace
}  // namespace uitest
