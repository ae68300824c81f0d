// The wizard with the keyboard alone: from the catalogue to an extracted game, the focus order of each
// page, and the keys against the effects a click has.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "DownloadFixture.h"
#include "install/ArchiveMaker.h"
#include "ui/WindowCore.h"
#include "ui/controls/ComboUI.h"

namespace wizardtest {
namespace {

using Names = std::vector<std::string>;

class KeyboardWalkTest : public DownloadPageTest {
 protected:
  void Key(unsigned keysym, unsigned modifiers = 0) { host_->Key(*window_, keysym, nullptr, modifiers); }
  std::string Focused() {
    const ui::CControlUI* c = window_->GetCore()->FocusedControl();
    return c ? c->GetName() : "";
  }
  // The focus order of the page: Tab round the whole chain once, from where the focus is.
  Names Cycle() {
    Names names;
    for (int i = 0; i < 30; ++i) {
      Key(ui::kKeyTab);
      if (!names.empty() && Focused() == names.front()) break;
      names.push_back(Focused());
    }
    return names;
  }
  bool TabTo(const std::string& name) {
    for (int i = 0; i < 30 && Focused() != name; ++i) Key(ui::kKeyTab);
    return Focused() == name;
  }
  Names Sorted(Names names) {
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(KeyboardWalkTest, FromTheCatalogueToAnExtractedGameWithTheKeyboardAlone) {
  OpenWizard(Catalogue(3, 0));
  window_->SetFolderSearch(search_);
  EXPECT_EQ(Focused(), "ComboVersionList") << "the player starts at the version box";
  EXPECT_EQ(Sorted(Cycle()), Sorted({"ButtonMin", "ButtonClose", "ComboVersionList", "ButtonInit"}));

  // The combo by keyboard: the second version, chosen as a click on it would.
  ASSERT_TRUE(TabTo("ComboVersionList"));
  Key(ui::kKeySpace);
  Key(ui::kKeyDown);
  Key(ui::kKeyReturn);
  auto* combo = Control<ui::CComboUI>("ComboVersionList");
  EXPECT_EQ(combo->GetCurSel(), 1);
  EXPECT_FALSE(combo->IsDropBoxOpen());

  support::TempFolder made;
  ASSERT_TRUE(testarchive::WriteArchive(
      made.path() / "a.zip", testarchive::Format::kZip,
      {testarchive::Folder("Vellicor/"), testarchive::File("Vellicor/game.bin", "g")}));
  const std::string bytes = testarchive::ReadBytes(made.path() / "a.zip");
  Json::Value data;
  data["vip"] = 1;
  data["dlurl"] = server_.Url("/files/Vellicor.zip");
  data["filename"] = "Vellicor.zip";
  data["size"] = Json::UInt64(bytes.size());
  server_.Answer("/v1/cv", support::Reply::Json(Envelope(data)));
  server_.Answer("/files/Vellicor.zip", support::Reply::File(bytes));

  ASSERT_TRUE(TabTo("ButtonInit"));
  Key(ui::kKeyReturn);
  SettleRequests("/v1/cv", 1);
  EXPECT_NE(BodyOf("/v1/cv", 0).find(combo->GetItemAt(1)->GetUserData()), std::string::npos);
  FinishInitialisation();
  ASSERT_EQ(g_currentPage, PAGE_DOWNLOAD);

  // The page change puts the focus on the page's next action, not on what comes first in layout order;
  // Tab goes round from there.
  EXPECT_EQ(Focused(), "ButtonDownload");
  EXPECT_EQ(Cycle(), (Names{"ButtonMin", "ButtonClose", "ButtonBack", "ButtonService", "ButtonBrowse",
                            "ButtonDownload"}));
  ASSERT_TRUE(TabTo("ButtonDownload"));
  Key(ui::kKeySpace);
  ASSERT_TRUE(PumpUntil([] { return g_currentPage == PAGE_INSTALL; })) << Text("TextDownloadProgress");
  LetWorkersFinish();

  EXPECT_EQ(Focused(), "ButtonUnArchive");
  Key(ui::kKeyReturn);
  ASSERT_TRUE(PumpUntil([&] { return Enabled("ButtonUnArchive") && Enabled("ButtonFolder"); }));
  EXPECT_EQ(Focused(), "ButtonFolder") << "after the extraction, the folder to open";
  EXPECT_EQ(testarchive::ReadBytes(DownloadFolder() / "Vellicor" / "game.bin"), "g");
  EXPECT_EQ(openedLinks_, Names{"open-folder " + (DownloadFolder() / "Vellicor").string()});
}

}  // namespace
}  // namespace wizardtest
