/*
 * Sets up a headless UI host with the embedded skin package and drives skin windows into the fixed
 * states that the reference tests render, naming each scene by its window, page and scale. SetUp
 * must run before any window is created, because it installs the host and the resource zip, and
 * TearDown swaps the host back to null. The scene helpers look controls up by name and dereference
 * the result at once, so they rely on the skin holding each of those controls. TestOutputFolder
 * gives a place for renderings kept as artefacts.
 */
#include "SkinScenes.h"

#include <cstdlib>
#include <memory>

#include "WizardNames.h"
#include "skin/SkinPackage.h"
#include "ui/Resources.h"
#include "ui/controls/ButtonUI.h"
#include "ui/controls/ComboUI.h"
#include "ui/controls/ListLabelElementUI.h"
#include "ui/controls/ProgressUI.h"
#include "ui/controls/VerticalLayoutUI.h"

// host_ is taken from the unique_ptr before it is moved into ui::SetHost; after the move the local
// pointer is empty.
void SkinHostTest::SetUp() {
  auto host = std::make_unique<ui::HeadlessHost>();
  host_ = host.get();
  ui::SetHost(std::move(host));
  // Room for the main window at 150 %, so the scale is not lowered to fit.
  host_->SetWorkArea({0, 0, 3840, 2160});
  const auto package = SkinPackage();
  ui::SetResourceZip(package.data(), package.size());
}

// Setting a null host leaves no host behind for the next test, whose SetUp installs a fresh one.
void SkinHostTest::TearDown() {
  ui::SetHost(nullptr);
}

// The visibility of every page is set, not just the chosen one's, so a later call with another
// page hides the page shown before.
void ShowMainWindowPage(SkinWindow& window, int page) {
  window.FindControl("GameWindow")->SetBkImage("1\\a.png");
  window.FindControl("GameImage")->SetBkImage("1\\b.png");
  window.FindControl("Mask")->SetVisible(false);
  window.FindControl<ui::CProgressUI>("InitProgress")->SetValue(60);
  for (int other = 1; other <= kMainWindowPages; ++other)
    window.FindControl("Page" + std::to_string(other))->SetVisible(other == page);
}

// Page 3 at scale 150 gives MainWindow-page3-150, the stem of that scene's reference files.
std::string MainWindowSceneName(int page, int scale) {
  return "MainWindow-page" + std::to_string(page) + "-" + std::to_string(scale);
}

// New controls are created and added on each call, so the function is meant to run once per
// window.
void FillCatalogue(SkinWindow& window) {
  auto* versions = window.FindControl<ui::CComboUI>("ComboVersionList");
  for (const char* name : {"维利科尔 标准版", "维利科尔 豪华版", "维利科尔 免费试玩版"}) {
    auto* item = new ui::CListLabelElementUI;
    item->SetAttribute("text", name);
    item->SetAttribute("float", "false");
    item->SetAttribute("font", "1");
    item->SetAttribute("height", "40");
    versions->Add(item);
  }
  // Index 0 is the first of the three versions added above.
  versions->SelectItem(0);

  // Four rows of 32 below the list's 40-unit header and above its 8-unit bottom inset.
  auto* hotList = window.FindControl<ui::CVerticalLayoutUI>("VLayoutHotList");
  for (const char* name : {"维利科尔 攻略", "新手礼包", "玩家论坛", "更新公告"}) {
    auto* entry = new ui::CButtonUI;
    entry->SetAttribute("text", name);
    entry->SetAttribute("font", "1");
    entry->SetAttribute("float", "false");
    entry->SetAttribute("height", "32");
    entry->SetAttribute("align", "center");
    entry->SetAttribute("valign", "vcenter");
    entry->SetAttribute("endellipsis", "true");
    entry->SetAttribute("wordbreak", "false");
    entry->SetAttribute("hottextcolor", "0xffff8d1a");
    hotList->Add(entry);
  }
  // The sum is 176 units.
  hotList->SetFixedHeight(40 + 4 * 32 + 8);
  hotList->SetVisible(true);
  window.FindControl("ButtonService")
      ->SetAttribute("pos", wizardnames::PosAttribute(wizardnames::kServiceButtonBesideHotList));
}

// Built once, on the first call; only the close dialog has cancel set.
const std::vector<DialogScene>& DialogScenes() {
  static const std::vector<DialogScene> scenes{{"CloseDialog.xml", "TextClose", true},
                                               {"ServiceDialog.xml", "TextService", false},
                                               {"CouponDialog.xml", "TextCoupon", false}};
  return scenes;
}

void FillDialog(SkinWindow& window, const DialogScene& scene) {
  window.FindControl(scene.text)->SetText("确定要退出安装吗？");
}

// Cuts at the last dot, so CloseDialog.xml at scale 200 becomes CloseDialog-200. A name without a
// dot is kept whole, because rfind gives npos and substr then takes everything.
std::string DialogSceneName(const DialogScene& scene, int scale) {
  const std::string file = scene.file;
  return file.substr(0, file.rfind('.')) + "-" + std::to_string(scale);
}

// Without WIZARD_TEST_OUTPUT the system temp directory is used. create_directories throws if the
// folder cannot be made, which fails the calling test.
std::filesystem::path TestOutputFolder(const std::string& name) {
  const char* folder = std::getenv("WIZARD_TEST_OUTPUT");
  std::filesystem::path path = folder ? folder : std::filesystem::temp_directory_path().string();
  path /= name;
  std::filesystem::create_directories(path);
  return path;
}
