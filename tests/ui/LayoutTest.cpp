/*
 * Checks that the test skin's layout builds each listed control kind at its expected rectangle,
 * and that a dump of the laid-out tree matches a golden file. It checks that children stacked in
 * the vertical list follow the inset and padding, and that the list gains a scroll bar once they
 * are too tall. Further tests set size and position from code, expect an unknown attribute set
 * from code to end the process, and feed malformed XML to BuildLayout, expecting a "file:line:"
 * error and no layout. A window whose layout cannot be built must fail Create and show an error
 * box.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "TestSkin.h"
#include "ui/LayoutBuilder.h"
#include "ui/LayoutDump.h"
#include "ui/Resources.h"
#include "ui/controls/ButtonUI.h"
#include "ui/controls/ComboUI.h"
#include "ui/controls/EditUI.h"
#include "ui/controls/ListLabelElementUI.h"
#include "ui/controls/LoadingUI.h"
#include "ui/controls/ProgressUI.h"
#include "ui/controls/ScrollBarUI.h"
#include "ui/controls/TextUI.h"
#include "ui/controls/VerticalLayoutUI.h"

namespace uitest {
namespace {

using ui::Rect;

// Adds nothing of its own, so every TEST_F here uses HeadlessTest's Open and Host directly.
class LayoutTest : public HeadlessTest {};

// An ASSERT inside this helper returns only from the helper, so a missing control skips its own
// position check while the calling test goes on with the rest.
template <class T>
void ExpectControl(const TestWindow& window, const char* name, Rect expected) {
  SCOPED_TRACE(name);
  T* control = window.FindControl<T>(name);
  ASSERT_NE(control, nullptr);
  // Rects are x, y, width, height: the list's scroll bar below sits at 118 = 10 + 120 - 12 with
  // width 12.
  EXPECT_EQ(control->GetPos(), expected);
}

TEST_F(LayoutTest, EveryControlKindIsBuiltFoundByTypeAndPlacedByPosAndFloatAlign) {
  auto window = Open();
  EXPECT_EQ(window->initCount, 1);
  ExpectControl<ui::CContainerUI>(*window, "Root", {0, 0, 400, 300});
  ExpectControl<ui::CButtonUI>(*window, "Btn", {10, 40, 100, 30});
  // 330 + 50 = 380 and 270 + 20 = 290, so the corner button's right and bottom edges sit 20 pixels
  // inside the 400x300 root.
  ExpectControl<ui::CButtonUI>(*window, "BtnCorner", {330, 270, 50, 20});
  ExpectControl<ui::CTextUI>(*window, "Label", {120, 40, 100, 20});
  ExpectControl<ui::CEditUI>(*window, "Folder", {230, 40, 150, 30});
  ExpectControl<ui::CVerticalLayoutUI>(*window, "List", {10, 80, 120, 100});
  ExpectControl<ui::CContainerUI>(*window, "Page", {140, 80, 250, 100});
  // Positions are window coordinates: PageText lies 10 pixels in from Page's 140,80, and
  // PageCorner (345 + 40 = 385) ends 5 pixels before Page's right edge at 390.
  ExpectControl<ui::CTextUI>(*window, "PageText", {150, 90, 100, 20});
  ExpectControl<ui::CButtonUI>(*window, "PageCorner", {345, 85, 40, 20});
  ExpectControl<ui::CProgressUI>(*window, "Bar", {150, 140, 100, 10});
  ExpectControl<ui::CLoadingUI>(*window, "Spin", {340, 120, 40, 40});
  ExpectControl<ui::CComboUI>(*window, "Versions", {140, 250, 200, 30});
  // Found by name, but not as the wrong type.
  EXPECT_EQ(window->FindControl<ui::CButtonUI>("Label"), nullptr);
  EXPECT_EQ(window->FindControl("NoSuchControl"), nullptr);
  EXPECT_EQ(window->FindControl<ui::CTextUI>("PageText")->GetParent(), window->FindControl("Page"));
  EXPECT_EQ(window->GetDPIObj().scale, 100);
  EXPECT_EQ(Host().NativeOf(*window)->Frame().width, 400);
}

TEST_F(LayoutTest, GoldenDumpOfTheLaidOutTree) {
  auto window = Open();
  auto* list = window->FindControl<ui::CVerticalLayoutUI>("List");
  for (int i = 0; i < 2; ++i) {
    auto* item = new ui::CButtonUI;
    // With float off, the button is stacked by the list instead of placed by its own pos.
    item->SetAttribute("float", "false");
    item->SetAttribute("name", "Item" + std::to_string(i));
    item->SetAttribute("height", "32");
    list->Add(item);
  }
  window->FindControl("Spin")->SetVisible(false);
  const std::string dump = ui::DumpWindow(*window);

  // The directory comes from a macro, so the build must define WIZARD_UI_GOLDEN_DIR.
  const std::string path = std::string(WIZARD_UI_GOLDEN_DIR) + "/test-skin-layout.txt";
  // WIZARD_REBASELINE=1 rewrites the expected file from this run.
  if (const char* rebaseline = std::getenv("WIZARD_REBASELINE");
      rebaseline && std::string(rebaseline) == "1") {
    // The temporary stream closes at the end of this statement, so the new bytes are on disk
    // before the read below; a rebaseline run therefore compares the dump with itself and passes.
    std::ofstream(path, std::ios::binary) << dump;
  }
  std::ifstream file(path, std::ios::binary);
  ASSERT_TRUE(file) << path;
  std::stringstream expected;
  expected << file.rdbuf();
  EXPECT_EQ(dump, expected.str());
}

// List is 10,80,120,100 with a 20-pixel top inset: items start at y 100 and the view is 80 high;
// 12 pixels of left padding give x 22 and width 108.
TEST_F(LayoutTest, StackedChildrenFollowTheInsetAndScrollWhenTooTall) {
  auto window = Open();
  auto* list = window->FindControl<ui::CVerticalLayoutUI>("List");
  const auto addItem = [&](const char* padding) {
    auto* item = new ui::CButtonUI;
    item->SetAttribute("float", "false");
    item->SetAttribute("height", "32");
    if (padding) item->SetAttribute("padding", padding);
    // ASSERT here returns only from the lambda, which returns void.
    ASSERT_TRUE(list->Add(item));
  };
  addItem(nullptr);
  addItem("12,0,0,0");
  EXPECT_EQ(list->GetItemAt(0)->GetPos(), (Rect{10, 100, 120, 32}));
  EXPECT_EQ(list->GetItemAt(1)->GetPos(), (Rect{22, 132, 108, 32}));
  ASSERT_NE(list->GetVerticalScrollBar(), nullptr);
  EXPECT_FALSE(list->GetVerticalScrollBar()->IsVisible());

  addItem(nullptr);  // 96 pixels of items in an 80-pixel view
  ui::CScrollBarUI* bar = list->GetVerticalScrollBar();
  EXPECT_TRUE(bar->IsVisible());
  // The range is 3 x 32 = 96 minus the 80-pixel view, so 16; the bar takes the list's right 12
  // pixels, leaving items 108 wide.
  EXPECT_EQ(bar->GetScrollRange(), 16);
  EXPECT_EQ(bar->GetPos(), (Rect{118, 100, 12, 80}));
  EXPECT_EQ(list->GetItemAt(0)->GetPos().width, 108);

  list->RemoveAll();
  EXPECT_EQ(list->GetCount(), 0);
  EXPECT_FALSE(bar->IsVisible());
  // An index past the end gives nullptr rather than an item.
  EXPECT_EQ(list->GetItemAt(0), nullptr);
}

TEST_F(LayoutTest, FixedHeightAndPosSetByCodeMoveTheControl) {
  auto window = Open();
  auto* list = window->FindControl<ui::CVerticalLayoutUI>("List");
  // Only the height changes, from 100 to 150; x, y and width stay as laid out.
  list->SetFixedHeight(150);
  EXPECT_EQ(list->GetFixedHeight(), 150);
  EXPECT_EQ(list->GetPos(), (Rect{10, 80, 120, 150}));
  // A pos attribute replaces the whole rectangle.
  window->FindControl("Btn")->SetAttribute("pos", "50,45,100,30");
  EXPECT_EQ(window->FindControl("Btn")->GetPos(), (Rect{50, 45, 100, 30}));
}

// The tests are built strict: a misspelt name set from code stops the process and names itself, where the
// same name in a layout file is the builder's error (BadLayoutTest below).
TEST(LayoutDeathTest, AnUnknownAttributeSetFromCodeStopsATestBuild) {
  // The "threadsafe" style runs each death statement in a freshly re-executed copy of the test
  // binary, not in a fork of the current process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ui::CListLabelElementUI item;
  item.SetAttribute("height", "40");
  EXPECT_EQ(item.GetFixedHeight(), 40);
  // The message is matched against the dying process's stderr and names the control without its C
  // prefix and UI suffix.
  EXPECT_DEATH(item.SetAttribute("heigth", "40"), "ListLabelElement has no attribute \"heigth\"");
  ui::CVerticalLayoutUI list;
  EXPECT_DEATH(list.SetAttribute("scrollstep", "10"), "VerticalLayout has no attribute \"scrollstep\"");
}

// name becomes the test name's suffix, and error is the expected prefix of the builder's message.
struct BadLayout {
  const char* name;
  const char* xml;
  const char* error;
};

class BadLayoutTest : public ::testing::TestWithParam<BadLayout> {};

TEST_P(BadLayoutTest, FailsWithFileAndLineAndBuildsNothing) {
  const BadLayout& c = GetParam();
  const ui::LayoutResult result = ui::BuildLayout("Bad.xml", c.xml);
  EXPECT_EQ(result.layout, nullptr);
  // rfind with a start of 0 can only match at position 0, so this is a prefix test; cases such as
  // UnclosedTag can then fix just "Bad.xml:4:".
  EXPECT_EQ(result.error.rfind(c.error, 0), 0u) << result.error;
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, BadLayoutTest,
    ::testing::Values(
        BadLayout{"UnknownTag", "<Window size=\"10,10\">\n<Container>\n  <Slider />\n</Container>\n</Window>",
                  "Bad.xml:3: unknown tag \"Slider\""},
        BadLayout{"UnknownAttribute",
                  "<Window size=\"10,10\">\n<Container>\n<Button colour=\"red\" />\n</Container>\n</Window>",
                  "Bad.xml:3: unknown attribute \"colour\""},
        BadLayout{"UnclosedTag", "<Window size=\"10,10\">\n<Container>\n\n</Window>", "Bad.xml:4:"},
        BadLayout{"NotXml", "plain text", "Bad.xml:1:"},
        BadLayout{"WrongRoot", "<Container />", "Bad.xml:1: root is \"Container\""},
        BadLayout{"NoSize", "<Window>\n<Container />\n</Window>", "Bad.xml:1: Window has no size"},
        BadLayout{"NoControl", "<Window size=\"10,10\">\n<Font id=\"0\" name=\"a\" size=\"9\" />\n</Window>",
                  "Bad.xml:1: Window holds no control"},
        BadLayout{"TwoRoots", "<Window size=\"10,10\">\n<Container />\n<Container />\n</Window>",
                  "Bad.xml:3: a second root control"},
        BadLayout{"ChildOfButton", "<Window size=\"10,10\">\n<Button>\n<Text />\n</Button>\n</Window>",
                  "Bad.xml:3: Button cannot hold controls"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LayoutTest, ALayoutThatCannotBeBuiltShowsTheErrorBoxAndFailsCreate) {
  // Broken.xml holds an element the builder refuses, and Missing.xml is absent from this zip, so
  // one window cannot build its layout and the other cannot find it.
  const std::string zip = MakeZip({{"Broken.xml", "<Window size=\"10,10\">\n<Nothing/>\n</Window>"}});
  ui::SetResourceZip(zip.data(), zip.size());
  for (const char* file : {"Broken.xml", "Missing.xml"}) {
    TestWindow window(file);
    EXPECT_FALSE(window.Create(nullptr, "t"));
    EXPECT_FALSE(window.IsWindow());
    // Zero means the window's init step never ran.
    EXPECT_EQ(window.initCount, 0);
    const auto box = Host().LastErrorBox();
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->caption, "Duilib");
    EXPECT_EQ(box->text, std::string("加载资源文件失败：") + file);
    EXPECT_EQ(box->exitCode, 1);
  }
}

}  // namespace
}  // namespace uitest
