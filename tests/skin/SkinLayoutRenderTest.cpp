/*
 * Builds the main window and each dialog from their layouts at every DPI in kSceneDpis. It checks
 * that every control looked up by name is found with the expected control class. It saves a PNG of
 * each main-window page and each dialog. Each window is closed and the host advanced before the
 * next one is built.
 */
#include <gtest/gtest.h>

#include <string>

#include "SkinScenes.h"
#include "ui/controls/ButtonUI.h"
#include "ui/controls/ComboUI.h"
#include "ui/controls/ContainerUI.h"
#include "ui/controls/EditUI.h"
#include "ui/controls/LoadingUI.h"
#include "ui/controls/ProgressUI.h"
#include "ui/controls/TextUI.h"
#include "ui/controls/VerticalLayoutUI.h"

namespace {

class SkinLayoutRenderTest : public SkinHostTest {
 protected:
  void Save(const SkinWindow& window, const std::string& name) {
    // Files go to the "skin_layouts" output folder, named by scene and scale.
    const std::filesystem::path path = TestOutputFolder("skin_layouts") / (name + ".png");
    EXPECT_TRUE(host_->SaveWindowPng(window, path.string())) << path;
  }
};

template <class T>
void ExpectKind(const SkinWindow& window, const char* name) {
  // A failure names the control that FindControl<T> did not return.
  EXPECT_NE(window.FindControl<T>(name), nullptr) << name;
}

TEST_F(SkinLayoutRenderTest, MainWindowBuildsFindsItsControlsAndRendersEveryPage) {
  for (int dpi : kSceneDpis) {
    SCOPED_TRACE(dpi);
    // Set before Create, since the scale check below expects the new window to use it.
    host_->SetDpi(dpi);
    SkinWindow window("MainWindow.xml");
    ASSERT_TRUE(window.Create(nullptr, "Vellicor-安装向导"));
    // 96 DPI must give scale 100, and any other DPI in the list scale 150.
    EXPECT_EQ(window.GetDPIObj().scale, dpi == 96 ? 100 : 150);
    for (const char* name : {"GameWindow", "Page1", "Page2", "Page3", "Page4", "Page5", "Mask"})
      ExpectKind<ui::CContainerUI>(window, name);
    for (const char* name : {"GameImage", "ButtonMin", "ButtonClose", "ButtonBack", "ButtonService",
                             "ButtonInit", "ButtonRefresh", "LoadingText", "ButtonRetry", "PayQrcode",
                             "ButtonPaySuccess", "ButtonPayTimeout", "ButtonPayFailure", "ButtonBrowse",
                             "ButtonDownload", "ButtonInstall", "ButtonUnArchive", "ButtonFolder"})
      ExpectKind<ui::CButtonUI>(window, name);
    for (const char* name : {"TextInitProgress", "TextDesc1", "TextDesc2", "TextDesc3", "TextDesc4",
                             "TextDiskLack", "TextDownloadProgress", "TextMessage", "TextUnArchiveProgress"})
      ExpectKind<ui::CTextUI>(window, name);
    for (const char* name : {"InitProgress", "DownloadProgress", "UnArchiveProgress"})
      ExpectKind<ui::CProgressUI>(window, name);
    ExpectKind<ui::CVerticalLayoutUI>(window, "VLayoutHotList");
    ExpectKind<ui::CComboUI>(window, "ComboVersionList");
    ExpectKind<ui::CEditUI>(window, "EditFolder");
    ExpectKind<ui::CLoadingUI>(window, "Loading");

    // Each page is shown in turn and saved under a name built from page and scale.
    for (int page = 1; page <= kMainWindowPages; ++page) {
      ShowMainWindowPage(window, page);
      Save(window, MainWindowSceneName(page, window.GetDPIObj().scale));
    }
    const std::optional<ui::Pixels> pixels = host_->Render(window);
    ASSERT_TRUE(pixels);
    // The width follows the scale: 920 at 100, 1380 at 150.
    EXPECT_EQ(pixels->width, 920 * window.GetDPIObj().scale / 100);
    // Closing and advancing the host happens before the loop creates the next window.
    window.Close(0);
    host_->Advance(0);
  }
}

TEST_F(SkinLayoutRenderTest, DialogsBuildFindTheirControlsAndRender) {
  for (const DialogScene& c : DialogScenes()) {
    for (int dpi : kSceneDpis) {
      SCOPED_TRACE(std::string(c.file) + " " + std::to_string(dpi));
      host_->SetDpi(dpi);
      SkinWindow window(c.file);
      ASSERT_TRUE(window.Create(nullptr, "dialog"));
      ExpectKind<ui::CTextUI>(window, c.text);
      ExpectKind<ui::CButtonUI>(window, "ButtonOK");
      ExpectKind<ui::CButtonUI>(window, "ButtonClose");
      // The cancel button must exist exactly when the scene says it does.
      EXPECT_EQ(window.FindControl<ui::CButtonUI>("ButtonCancel") != nullptr, c.cancel);
      // The dialog is filled before it is saved, so the image shows the scene's content.
      FillDialog(window, c);
      Save(window, DialogSceneName(c, window.GetDPIObj().scale));
      window.Close(0);
      host_->Advance(0);
    }
  }
}

}  // namespace
