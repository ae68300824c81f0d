// Skin images decoded ahead on workers against the same images decoded when a paint asks for them.

#include <cairo.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSkin.h"
#include "ui/ImageStore.h"
#include "ui/Resources.h"

namespace uitest {
namespace {

struct Pixels {
  int width = 0;
  int height = 0;
  int scale = 0;
  std::string bytes;  // row by row, without the stride's padding
  bool operator==(const Pixels&) const = default;
};

// Nothing for a null surface.
std::optional<Pixels> PixelsOf(const ui::Image& image) {
  if (!image.surface) return std::nullopt;
  cairo_surface_t* surface = image.surface.get();
  cairo_surface_flush(surface);
  Pixels pixels{image.Width(), image.Height(), image.scale, {}};
  const int stride = cairo_image_surface_get_stride(surface);
  const auto* data = reinterpret_cast<const char*>(cairo_image_surface_get_data(surface));
  for (int y = 0; y < pixels.height; ++y) pixels.bytes.append(data + y * stride, pixels.width * 4);
  return pixels;
}

// A truncated PNG and one with bytes of its image data overwritten: damaged, yet with a PNG's signature.
std::string Truncated(const std::string& png) {
  return png.substr(0, png.size() / 2);
}
std::string Scribbled(const std::string& png) {
  std::string out = png;
  for (std::size_t i = out.size() / 2; i < out.size() / 2 + 16 && i < out.size(); ++i) out[i] ^= 0x5a;
  return out;
}

class DecodeAheadSkin : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string board = CheckerboardPng(33, 17, kNormal, kHot);
    zip_ = MakeZip({{"b/board.png", board},
                    {"b/board@150.png", CheckerboardPng(50, 26, kHot, kPushed)},
                    {"b/frame.png", FramedPng(40, 30, 5, kFrameBorder, kFrameFill)},
                    {"b/flat.png", SolidPng(7, 3, kFore)},
                    {"b/truncated.png", Truncated(board)},
                    {"b/truncated@150.png", Truncated(board)},
                    {"b/scribbled.png", Scribbled(board)},
                    {"b/text.png", "not a png at all"}});
    ui::SetResourceZip(zip_.data(), zip_.size());
  }
  void TearDown() override { ui::SetResourceZip(nullptr, 0); }

  // Each name at scale as the store gives it: decoded ahead first when `ahead`, else on demand.
  std::vector<std::optional<Pixels>> Decoded(const std::vector<std::string>& names, int scale, bool ahead) {
    ui::ImageStore& store = ui::ImageStore::Instance();
    store.ClearCache();
    if (ahead) store.DecodeAhead(names, scale);
    std::vector<std::optional<Pixels>> out;
    for (const std::string& name : names) out.push_back(PixelsOf(store.Find(name, scale)));
    return out;
  }

  std::string zip_;
};

TEST_F(DecodeAheadSkin, ImagesDecodedAheadHaveTheSamePixelsAsOnDemandAtEachScale) {
  const std::vector<std::string> names = {"b/board.png", "b/frame.png", "b/flat.png"};
  for (const int scale : {100, 150}) {
    const auto onDemand = Decoded(names, scale, false);
    const auto ahead = Decoded(names, scale, true);
    for (std::size_t i = 0; i < names.size(); ++i) {
      ASSERT_TRUE(onDemand[i].has_value()) << names[i] << " at " << scale;
      EXPECT_EQ(ahead[i], onDemand[i]) << names[i] << " at " << scale;
    }
    // The variant where there is one, the 100 % image standing in where there is none.
    EXPECT_EQ(ahead[0]->width, scale == 150 ? 50 : 33);
    EXPECT_EQ(ahead[0]->scale, scale);
    EXPECT_EQ(ahead[1]->scale, 100);
  }
}

TEST_F(DecodeAheadSkin, AStandInDecodedAheadServesTheHundredPercentImageToo) {
  ui::ImageStore& store = ui::ImageStore::Instance();
  store.ClearCache();
  store.DecodeAhead({"b/frame.png"}, 150);
  const ui::Image standIn = store.Find("b/frame.png", 150);
  ASSERT_NE(standIn.surface, nullptr);
  EXPECT_EQ(store.Find("b/frame.png", 100).surface, standIn.surface) << "decoded a second time";
}

TEST_F(DecodeAheadSkin, DamagedOrMissingImagesDecodedAheadGiveNoImageAsOnDemand) {
  const std::vector<std::string> names = {"b/truncated.png", "b/scribbled.png", "b/text.png", "b/missing.png",
                                          "b/flat.png"};
  for (const int scale : {100, 150}) {
    const auto onDemand = Decoded(names, scale, false);
    const auto ahead = Decoded(names, scale, true);
    for (std::size_t i = 0; i < names.size(); ++i) {
      EXPECT_EQ(ahead[i], onDemand[i]) << names[i] << " at " << scale;
      EXPECT_EQ(ahead[i].has_value(), names[i] == "b/flat.png") << names[i] << " at " << scale;
    }
    // Asked for again, each is looked for again, as before: nothing of the damaged ones was kept.
    for (const std::string& name : names) {
      EXPECT_EQ(ui::ImageStore::Instance().Find(name, scale).surface != nullptr, name == "b/flat.png")
          << name;
    }
  }
}

TEST_F(DecodeAheadSkin, ANewSkinDropsWhatWasDecodedAheadFromTheOldOne) {
  ui::ImageStore& store = ui::ImageStore::Instance();
  store.DecodeAhead({"b/flat.png", "b/board.png"}, 100);
  const std::string other = MakeZip({{"b/flat.png", SolidPng(9, 2, kNormal)}});
  ui::SetResourceZip(other.data(), other.size());
  EXPECT_EQ(store.Find("b/flat.png", 100).Width(), 9);
  EXPECT_EQ(store.Find("b/board.png", 100).surface, nullptr);
}

}  // namespace
}  // namespace uitest
