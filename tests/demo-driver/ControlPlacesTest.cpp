// Where the driver clicks: the product's layouts, laid out by the toolkit at 100 % and 150 %.

#include <gtest/gtest.h>

#include "DefaultScenario.h"
#include "SkinLayouts.h"

namespace demodriver {
namespace {

constexpr const char* kMain = "MainWindow.xml";

class ControlPlacesTest : public ::testing::Test {
 protected:
  SkinLayouts layouts_;
};

class ControlPlacesAtScale : public ControlPlacesTest, public ::testing::WithParamInterface<int> {};

// At 150 % every edge is the 100 % edge times 1.5, as the toolkit paints it.
TEST_F(ControlPlacesTest, ScaledPlacesAreTheLayoutsEdgesScaled) {
  const auto at100 = layouts_.Named(kMain, "ButtonInit", 100);
  const auto at150 = layouts_.Named(kMain, "ButtonInit", 150);
  ASSERT_TRUE(at100 && at150);
  EXPECT_EQ(at150->rect.x, at100->rect.x * 3 / 2);
  EXPECT_EQ(at150->rect.y, at100->rect.y * 3 / 2);
  EXPECT_EQ(at150->rect.Right(), at100->rect.Right() * 3 / 2);
  EXPECT_EQ(at150->rect.Bottom(), at100->rect.Bottom() * 3 / 2);
}

TEST_P(ControlPlacesAtScale, IdleImagesAreTheSkinsImagesAtTheScale) {
  const int scale = GetParam();
  for (const char* name :
       {"ButtonInit", "ButtonDownload", "ButtonUnArchive", "ButtonInstall", "ButtonClose"}) {
    const auto control = layouts_.Named(kMain, name, scale);
    ASSERT_TRUE(control) << name;
    EXPECT_NE(control->idleImage.find(std::string(name) + "/normalimage/"), std::string::npos)
        << control->idleImage;
    EXPECT_TRUE(control->idleImage.ends_with(scale == 100 ? "/a.png" : "/a@150.png")) << control->idleImage;
    const auto png = layouts_.SkinEntry(control->idleImage);
    ASSERT_TRUE(png) << control->idleImage;
    EXPECT_EQ(png->substr(1, 3), "PNG");
  }
  EXPECT_FALSE(layouts_.Named(kMain, "NoSuchControl", scale));
  EXPECT_FALSE(layouts_.Named("NoSuchLayout.xml", "ButtonInit", scale));
}

// The unnamed control of the payment page is found by its background.
TEST_P(ControlPlacesAtScale, PaymentBackgroundLiesOnItsPage) {
  const int scale = GetParam();
  const auto background = layouts_.ShowingBackground(kMain, "MainWindow\\Payment\\bkimage\\a.png", scale);
  const auto page = layouts_.Named(kMain, "Page3", scale);
  ASSERT_TRUE(background && page);
  EXPECT_GE(background->rect.x, page->rect.x);
  EXPECT_GE(background->rect.y, page->rect.y);
  EXPECT_LE(background->rect.Right(), page->rect.Right());
  EXPECT_LE(background->rect.Bottom(), page->rect.Bottom());
  EXPECT_FALSE(layouts_.ShowingBackground(kMain, "MainWindow\\Nothing\\a.png", scale));
}

// The version list opens upwards over the artwork: rows as tall as the combo, one under the other, the
// first under the box's header, the last at the box's bottom, which touches the combo.
TEST_P(ControlPlacesAtScale, DropBoxRowsStackInsideTheBoxAboveTheCombo) {
  const int scale = GetParam();
  const auto combo = layouts_.Named(kMain, "ComboVersionList", scale);
  const auto box = layouts_.DropBox(kMain, "ComboVersionList", kScenarioVersions, scale);
  ASSERT_TRUE(combo && box);
  EXPECT_EQ(box->Bottom(), combo->rect.y);
  EXPECT_EQ(box->width, combo->rect.width);
  int previousBottom = -1;
  for (int row = 0; row < kScenarioVersions; ++row) {
    const auto place = layouts_.DropBoxRow(kMain, "ComboVersionList", kScenarioVersions, row, scale);
    ASSERT_TRUE(place) << row;
    EXPECT_EQ(place->rect.height, combo->rect.height) << row;
    EXPECT_GT(place->rect.y, box->y) << row;
    if (previousBottom >= 0) {
      EXPECT_EQ(place->rect.y, previousBottom) << row;
    }
    previousBottom = place->rect.Bottom();
  }
  EXPECT_EQ(previousBottom, box->Bottom());
  EXPECT_FALSE(layouts_.DropBoxRow(kMain, "ComboVersionList", kScenarioVersions, kScenarioVersions, scale));
  EXPECT_FALSE(layouts_.DropBoxRow(kMain, "ComboVersionList", kScenarioVersions, -1, scale));
  EXPECT_FALSE(layouts_.DropBox(kMain, "ButtonInit", kScenarioVersions, scale));
}

// More rows than the box holds: the ones scrolled out of it cannot be clicked.
TEST_F(ControlPlacesTest, RowsBeyondTheBoxAreNotOffered) {
  const auto box = layouts_.DropBox(kMain, "ComboVersionList", 40, 100);
  ASSERT_TRUE(box);
  EXPECT_TRUE(layouts_.DropBoxRow(kMain, "ComboVersionList", 40, 0, 100));
  EXPECT_FALSE(layouts_.DropBoxRow(kMain, "ComboVersionList", 40, 39, 100));
}

// The wizard keeps this many layout units between the moved service button and the hot list.
constexpr int kGapToTheHotList = 20;

TEST_P(ControlPlacesAtScale, ServiceButtonBesideTheHotListKeepsItsSizeAndTheGap) {
  const int scale = GetParam();
  const auto inLayout = layouts_.Named(kMain, "ButtonService", scale);
  const auto list = layouts_.Named(kMain, "VLayoutHotList", scale);
  const auto beside = layouts_.ServiceButtonBesideHotList(kMain, scale);
  ASSERT_TRUE(inLayout && list && beside);
  EXPECT_EQ(beside->rect.y, inLayout->rect.y);
  EXPECT_EQ(beside->rect.height, inLayout->rect.height);
  EXPECT_EQ(beside->rect.width, inLayout->rect.width);
  EXPECT_EQ(list->rect.x - beside->rect.Right(), kGapToTheHotList * scale / 100);
  EXPECT_EQ(beside->idleImage, inLayout->idleImage);
}

INSTANTIATE_TEST_SUITE_P(Scales, ControlPlacesAtScale, ::testing::Values(100, 150));

}  // namespace
}  // namespace demodriver
