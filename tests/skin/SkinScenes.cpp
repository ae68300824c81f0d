#include "SkinScenes.h"

#include <cstdlib>
#include <memory>

#include "skin/SkinPackage.h"
#include "ui/Resources.h"
#include "ui/controls/ProgressUI.h"

void SkinHostTest::SetUp() {
  auto host = std::make_unique<ui::HeadlessHost>();
  host_ = host.get();
  ui::SetHost(std::move(host));
  // Room for the main window at 150 %, so the scale is not lowered to fit.
  host_->SetWorkArea({0, 0, 3840, 2160});
  const auto package = SkinPackage();
  ui::SetResourceZip(package.data(), package.size());
}

void SkinHostTest::TearDown() {
  ui::SetHost(nullptr);
}

void ShowMainWindowPage(SkinWindow& window, int page) {
  window.FindControl("GameWindow")->SetBkImage("1\\a.png");
  window.FindControl("GameImage")->SetBkImage("1\\b.png");
  window.FindControl("Mask")->SetVisible(false);
  window.FindControl<ui::CProgressUI>("InitProgress")->SetValue(60);
  for (int other = 1; other <= kMainWindowPages; ++other)
    window.FindControl("Page" + std::to_string(other))->SetVisible(other == page);
}

std::string MainWindowSceneName(int page, int scale) {
  return "MainWindow-page" + std::to_string(page) + "-" + std::to_string(scale);
}

const std::vector<DialogScene>& DialogScenes() {
  static const std::vector<DialogScene> scenes{{"CloseDialog.xml", "TextClose", true},
                                               {"ServiceDialog.xml", "TextService", false},
                                               {"CouponDialog.xml", "TextCoupon", false}};
  return scenes;
}

void FillDialog(SkinWindow& window, const DialogScene& scene) {
  window.FindControl(scene.text)->SetText("确定要退出安装吗？");
}

std::string DialogSceneName(const DialogScene& scene, int scale) {
  const std::string file = scene.file;
  return file.substr(0, file.rfind('.')) + "-" + std::to_string(scale);
}

std::filesystem::path TestOutputFolder(const std::string& name) {
  const char* folder = std::getenv("WIZARD_TEST_OUTPUT");
  std::filesystem::path path = folder ? folder : std::filesystem::temp_directory_path().string();
  path /= name;
  std::filesystem::create_directories(path);
  return path;
}
