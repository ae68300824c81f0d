#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "skin/SkinPackage.h"
#include "ui/Resources.h"
#include "ui/WindowImplBase.h"
#include "ui/controls/ButtonUI.h"
#include "ui/controls/ComboUI.h"
#include "ui/controls/ContainerUI.h"
#include "ui/controls/EditUI.h"
#include "ui/controls/LoadingUI.h"
#include "ui/controls/ProgressUI.h"
#include "ui/controls/TextUI.h"
#include "ui/controls/VerticalLayoutUI.h"
#include "ui/headless/HeadlessHost.h"

namespace {

class SkinWindow : public ui::WindowImplBase {
 public:
  explicit SkinWindow(std::string file) : file_(std::move(file)) {}
  std::string GetWindowClassName() const override { return "SkinLayoutTest"; }
  std::string GetSkinFile() override { return file_; }

 private:
  std::string file_;
};

std::filesystem::path OutputFolder() {
  const char* folder = std::getenv("WIZARD_TEST_OUTPUT");
  std::filesystem::path path = folder ? folder : std::filesystem::temp_directory_path().string();
  path /= "skin_layouts";
  std::filesystem::create_directories(path);
  return path;
}

class SkinLayoutRenderTest : public testing::Test {
 protected:
  void SetUp() override {
    auto host = std::make_unique<ui::HeadlessHost>();
    host_ = host.get();
    ui::SetHost(std::move(host));
    // Room for the main window at 150 %, so the scale is not lowered to fit.
    host_->SetWorkArea({0, 0, 3840, 2160});
    const auto package = SkinPackage();
    ui::SetResourceZip(package.data(), package.size());
  }
  void TearDown() override { ui::SetHost(nullptr); }

  void Save(const SkinWindow& window, const std::string& name) {
    const std::filesystem::path path = OutputFolder() / (name + ".png");
    EXPECT_TRUE(host_->SaveWindowPng(window, path.string())) << path;
  }

  ui::HeadlessHost* host_ = nullptr;
};

template <class T>
void ExpectKind(const SkinWindow& window, const char* name) {
  EXPECT_NE(window.FindControl<T>(name), nullptr) << name;
}

TEST_F(SkinLayoutRenderTest, MainWindowBuildsFindsItsControlsAndRendersEveryPage) {
  for (int dpi : {96, 144}) {
    SCOPED_TRACE(dpi);
    host_->SetDpi(dpi);
    SkinWindow window("MainWindow.xml");
    ASSERT_TRUE(window.Create(nullptr, "Vellicor-安装向导"));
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

    window.FindControl("GameWindow")->SetBkImage("1\\a.png");
    window.FindControl("GameImage")->SetBkImage("1\\b.png");
    window.FindControl("Mask")->SetVisible(false);
    window.FindControl<ui::CProgressUI>("InitProgress")->SetValue(60);
    for (int page = 1; page <= 5; ++page) {
      for (int other = 1; other <= 5; ++other)
        window.FindControl("Page" + std::to_string(other))->SetVisible(other == page);
      Save(window, "MainWindow-page" + std::to_string(page) + "-" + std::to_string(window.GetDPIObj().scale));
    }
    const std::optional<ui::Pixels> pixels = host_->Render(window);
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->width, 920 * window.GetDPIObj().scale / 100);
    window.Close(0);
    host_->Advance(0);
  }
}

TEST_F(SkinLayoutRenderTest, DialogsBuildFindTheirControlsAndRender) {
  struct Case {
    const char* file;
    const char* text;
    bool cancel;
  };
  for (const Case& c :
       {Case{"CloseDialog.xml", "TextClose", true}, Case{"ServiceDialog.xml", "TextService", false},
        Case{"CouponDialog.xml", "TextCoupon", false}}) {
    for (int dpi : {96, 144}) {
      SCOPED_TRACE(std::string(c.file) + " " + std::to_string(dpi));
      host_->SetDpi(dpi);
      SkinWindow window(c.file);
      ASSERT_TRUE(window.Create(nullptr, "dialog"));
      ExpectKind<ui::CTextUI>(window, c.text);
      ExpectKind<ui::CButtonUI>(window, "ButtonOK");
      ExpectKind<ui::CButtonUI>(window, "ButtonClose");
      EXPECT_EQ(window.FindControl<ui::CButtonUI>("ButtonCancel") != nullptr, c.cancel);
      window.FindControl(c.text)->SetText("确定要退出安装吗？");
      Save(window, std::string(c.file).substr(0, std::string(c.file).size() - 4) + "-" +
                       std::to_string(window.GetDPIObj().scale));
      window.Close(0);
      host_->Advance(0);
    }
  }
}

}  // namespace
