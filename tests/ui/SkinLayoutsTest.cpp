/*
 * Checks the product's skin package with the toolkit: each of the four layouts loads, the main
 * window has its named controls where the layout puts them, and the image store picks a 150 %
 * variant where one exists and falls back to the 100 % image where none does. The fixture relies
 * on HeadlessTest::SetUp for a fresh headless host and then replaces the test skin with the
 * product package, so every test here reads only the product's files.
 */
#include <gtest/gtest.h>

#include "TestSkin.h"
#include "skin/SkinPackage.h"
#include "ui/ImageStore.h"
#include "ui/LayoutBuilder.h"
#include "ui/Resources.h"
#include "ui/controls/ButtonUI.h"
#include "ui/controls/ComboUI.h"
#include "ui/controls/EditUI.h"
#include "ui/controls/LoadingUI.h"
#include "ui/controls/ProgressUI.h"
#include "ui/controls/TextUI.h"
#include "ui/controls/VerticalLayoutUI.h"

namespace uitest {
namespace {

// The product's skin, built by the toolkit: every layout builds and shows what the windows rely on.
class SkinLayoutsTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    const auto skin = SkinPackage();
    // This must come after HeadlessTest::SetUp, which installs the test skin; this call puts the
    // product package in its place.
    ui::SetResourceZip(skin.data(), skin.size());
  }
};

TEST_F(SkinLayoutsTest, EveryLayoutBuilds) {
  for (const char* file : {"MainWindow.xml", "CloseDialog.xml", "CouponDialog.xml", "ServiceDialog.xml"}) {
    const ui::LayoutResult result = ui::LoadLayout(file);
    // The streamed error text names the cause when a layout fails to load.
    EXPECT_NE(result.layout, nullptr) << result.error;
  }
}

TEST_F(SkinLayoutsTest, TheMainWindowHasItsControlsWhereTheLayoutPutsThem) {
  TestWindow window("MainWindow.xml");
  ASSERT_TRUE(window.Create(nullptr, "Vellicor-安装向导"));
  EXPECT_EQ(Host().NativeOf(window)->Frame().width, 920);
  EXPECT_NE(window.FindControl<ui::CComboUI>("ComboVersionList"), nullptr);
  EXPECT_NE(window.FindControl<ui::CLoadingUI>("Loading"), nullptr);
  EXPECT_NE(window.FindControl<ui::CProgressUI>("InitProgress"), nullptr);
  EXPECT_NE(window.FindControl<ui::CEditUI>("EditFolder"), nullptr);
  EXPECT_NE(window.FindControl<ui::CTextUI>("TextDesc3"), nullptr);
  auto* hotList = window.FindControl<ui::CVerticalLayoutUI>("VLayoutHotList");
  ASSERT_NE(hotList, nullptr);
  EXPECT_NE(hotList->GetVerticalScrollBar(), nullptr);
  // Page1 at 10,490 holds ButtonInit at 700,90.
  EXPECT_EQ(window.FindControl<ui::CButtonUI>("ButtonInit")->GetPos(), (ui::Rect{710, 580, 180, 40}));
  // The screenshot is kept as an artefact under OutputPath, and a failed write fails the test.
  EXPECT_TRUE(Host().SaveWindowPng(window, OutputPath("ui-skin-main.png")));
}

TEST_F(SkinLayoutsTest, AtOneHundredFiftyPercentTheScaledButtonImageIsUsed) {
  // 270 x 60 is the button's 180 x 40 layout size at 1.5, which shows that the 150 % variant
  // itself was returned and not a scaled copy of the 100 % image.
  const ui::Image image = ui::ImageStore::Instance().Find("MainWindow/ButtonInit/normalimage/a.png", 150);
  ASSERT_NE(image.surface, nullptr);
  EXPECT_EQ(image.scale, 150);
  EXPECT_EQ(image.Width(), 270);
  EXPECT_EQ(image.Height(), 60);
  // The game picture has no variants: the 100 % image stands in.
  const ui::Image picture = ui::ImageStore::Instance().Find("1/b.png", 150);
  ASSERT_NE(picture.surface, nullptr);
  EXPECT_EQ(picture.scale, 100);
}

}  // namespace
}  // namespace uitest
