// The keyboard on the headless host: the focus chain, keys pressing controls, the focus ring.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSkin.h"
#include "ui/Host.h"
#include "ui/WindowCore.h"
#include "ui/WindowMessages.h"
#include "ui/controls/ButtonUI.h"
#include "ui/controls/ComboUI.h"
#include "ui/controls/ListLabelElementUI.h"
#include "ui/controls/VerticalLayoutUI.h"

namespace uitest {
namespace {

class KeyboardTest : public OpenWindowTest {
 protected:
  std::string Focused() {
    const ui::CControlUI* c = window_->GetCore()->FocusedControl();
    return c ? c->GetName() : "";
  }
  // The names focused by n presses of the key.
  std::vector<std::string> Walk(unsigned keysym, unsigned modifiers, int n) {
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) {
      Host().Key(*window_, keysym, nullptr, modifiers);
      names.push_back(Focused());
    }
    return names;
  }
  int Notified(const std::string& type, const std::string& name) const {
    int n = 0;
    for (const auto& [t, sender] : window_->notifications)
      n += t == type && sender->GetName() == name ? 1 : 0;
    return n;
  }
  void AddItems(ui::CComboUI* combo, int count) {
    for (int i = 0; i < count; ++i) {
      auto* item = new ui::CListLabelElementUI;
      item->SetAttribute("text", "item " + std::to_string(i));
      item->SetAttribute("float", "false");
      item->SetAttribute("height", "40");
      combo->Add(item);
    }
  }
};

// The skin's controls that take a click, in layout order; the read-only edit and texts take no focus.
TEST_F(KeyboardTest, TabWalksTheClickableControlsInLayoutOrderAndWraps) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Focused(), "");
  EXPECT_EQ(Walk(ui::kKeyTab, 0, 6), (V{"Btn", "BtnCorner", "PageCorner", "Versions", "Nine", "Btn"}));
  EXPECT_EQ(Walk(ui::kKeyTab, ui::kModShift, 2), (V{"Nine", "Versions"}));
  EXPECT_EQ(Walk(ui::kKeyLeftTab, ui::kModShift, 3), (V{"PageCorner", "BtnCorner", "Btn"}));
}

// The rows of a panel (the wizard's hot list) come after every other control, wherever the panel lies.
TEST_F(KeyboardTest, ThePanelsRowsFollowTheWindowsOwnControls) {
  using V = std::vector<std::string>;
  auto* list = window_->FindControl<ui::CVerticalLayoutUI>("List");
  list->SetAttribute("role", "panel");
  for (const char* name : {"Row0", "Row1"}) {
    auto* row = new ui::CButtonUI;
    row->SetAttribute("name", name);
    row->SetAttribute("float", "false");
    row->SetAttribute("height", "30");
    list->Add(row);
  }
  EXPECT_EQ(Walk(ui::kKeyTab, 0, 8),
            (V{"Btn", "BtnCorner", "PageCorner", "Versions", "Nine", "Row0", "Row1", "Btn"}));
  EXPECT_EQ(Walk(ui::kKeyLeftTab, ui::kModShift, 2), (V{"Row1", "Row0"}));
}

TEST_F(KeyboardTest, HiddenAndDisabledControlsAreSkipped) {
  using V = std::vector<std::string>;
  window_->FindControl("Page")->SetVisible(false);
  window_->FindControl("BtnCorner")->SetEnabled(false);
  EXPECT_EQ(Walk(ui::kKeyTab, 0, 4), (V{"Btn", "Versions", "Nine", "Btn"}));
  window_->FindControl("Nine")->SetAttribute("role", "image");
  EXPECT_EQ(Walk(ui::kKeyTab, 0, 2), (V{"Versions", "Btn"}));
}

// What a page change shows takes the focus; with nothing new shown, no control does (the first ones are
// the window's title buttons, where Enter would minimise or close it).
TEST_F(KeyboardTest, AFocusedControlThatGoesAwayHandsTheFocusToWhatAppeared) {
  window_->FindControl("Page")->SetVisible(false);
  Walk(ui::kKeyTab, 0, 4);
  ASSERT_EQ(Focused(), "Nine");
  window_->FindControl("Nine")->SetVisible(false);
  window_->FindControl("Page")->SetVisible(true);
  EXPECT_EQ(Focused(), "PageCorner");
  window_->FindControl("PageCorner")->SetEnabled(false);
  EXPECT_EQ(Focused(), "");
  const std::size_t notified = window_->notifications.size();
  Host().Key(*window_, ui::kKeyReturn);
  EXPECT_EQ(window_->notifications.size(), notified) << "Enter with the focus parked presses nothing";
  // Parked for want of anything new: the next control to appear takes the focus, unless Tab moved it
  // meanwhile.
  window_->FindControl("Nine")->SetVisible(true);
  EXPECT_EQ(Focused(), "Nine");
  window_->FindControl("PageCorner")->SetEnabled(true);
  EXPECT_EQ(Focused(), "Nine");
}

// A row of a scrolling list that the focus reaches is scrolled into view, down and back up.
TEST_F(KeyboardTest, TheFocusedRowOfAScrollingListIsScrolledIntoView) {
  auto* list = window_->FindControl<ui::CVerticalLayoutUI>("List");  // 10,80,120,100; inset top 20
  for (int i = 0; i < 5; ++i) {
    auto* row = new ui::CButtonUI;
    row->SetAttribute("name", "Row" + std::to_string(i));
    row->SetAttribute("float", "false");
    row->SetAttribute("height", "40");
    list->Add(row);
  }
  const auto inView = [&](const std::string& name) {
    const ui::Rect r = window_->FindControl(name)->GetPos();
    return r.y >= list->GetPos().y + 20 && r.Bottom() <= list->GetPos().Bottom();
  };
  EXPECT_FALSE(inView("Row4"));
  Walk(ui::kKeyTab, 0, 7);
  ASSERT_EQ(Focused(), "Row4");
  EXPECT_TRUE(inView("Row4"));
  EXPECT_FALSE(inView("Row0"));
  Walk(ui::kKeyLeftTab, ui::kModShift, 4);
  ASSERT_EQ(Focused(), "Row0");
  EXPECT_TRUE(inView("Row0"));
}

TEST_F(KeyboardTest, EnterAndSpacePressTheFocusedButtonAsAClickDoes) {
  Host().Key(*window_, ui::kKeyReturn);
  EXPECT_TRUE(window_->notifications.empty()) << "no focus, nothing pressed";
  Walk(ui::kKeyTab, 0, 1);
  bool consumed = false;
  Host().Key(*window_, ui::kKeyReturn, &consumed);
  EXPECT_TRUE(consumed);
  Host().Key(*window_, ui::kKeySpace);
  Host().Key(*window_, ui::kKeyPadEnter);
  EXPECT_EQ(Notified("click", "Btn"), 3);
  EXPECT_EQ(window_->notifications.size(), 3u);
  Host().Click(*window_, "Btn");
  EXPECT_EQ(window_->notifications.back(), window_->notifications.front()) << "the same notification";
  Host().Key(*window_, 'a', &consumed);
  EXPECT_FALSE(consumed);
}

TEST_F(KeyboardTest, TheComboOpensMovesAndChoosesByKeyboard) {
  auto* combo = window_->FindControl<ui::CComboUI>("Versions");
  AddItems(combo, 5);
  combo->SelectItem(1);
  Walk(ui::kKeyTab, 0, 4);
  ASSERT_EQ(Focused(), "Versions");
  Host().Key(*window_, ui::kKeyReturn);
  EXPECT_FALSE(combo->IsDropBoxOpen()) << "Enter opens nothing";
  Host().Key(*window_, ui::kKeySpace);
  ASSERT_TRUE(combo->IsDropBoxOpen());
  Host().Key(*window_, ui::kKeyDown);
  Host().Key(*window_, ui::kKeyDown);
  Host().Key(*window_, ui::kKeyDown);
  Host().Key(*window_, ui::kKeyUp);
  EXPECT_EQ(combo->GetCurSel(), 1) << "moving chooses nothing yet";
  Host().Key(*window_, ui::kKeyReturn);
  EXPECT_FALSE(combo->IsDropBoxOpen());
  EXPECT_EQ(combo->GetCurSel(), 3);
  EXPECT_EQ(Notified("itemselect", "Versions"), 1);

  // Alt+Down opens, the last item is reached past the box's height, Alt+Up closes without choosing.
  Host().Key(*window_, ui::kKeyDown, nullptr, ui::kModAlt);
  ASSERT_TRUE(combo->IsDropBoxOpen());
  for (int i = 0; i < 6; ++i) Host().Key(*window_, ui::kKeyDown);
  const ui::Rect last = combo->GetItemAt(4)->GetPos();
  const ui::Rect box = combo->DropBoxArea();
  EXPECT_LE(last.Bottom(), box.Bottom()) << "scrolled into view";
  Host().Key(*window_, ui::kKeyUp, nullptr, ui::kModAlt);
  EXPECT_FALSE(combo->IsDropBoxOpen());
  EXPECT_EQ(combo->GetCurSel(), 3);
  EXPECT_EQ(Notified("itemselect", "Versions"), 1);
}

TEST_F(KeyboardTest, EscapeChangesNothingAndAltF4AsksToClose) {
  Walk(ui::kKeyTab, 0, 4);
  auto* combo = window_->FindControl<ui::CComboUI>("Versions");
  AddItems(combo, 2);
  Host().Key(*window_, ui::kKeySpace);
  ASSERT_TRUE(combo->IsDropBoxOpen());
  bool consumed = false;
  Host().Key(*window_, ui::kKeyEscape, &consumed);
  EXPECT_TRUE(consumed);
  EXPECT_TRUE(combo->IsDropBoxOpen());
  EXPECT_EQ(Focused(), "Versions");
  EXPECT_TRUE(window_->notifications.empty());
  EXPECT_TRUE(window_->messages.empty());

  Host().Key(*window_, ui::kKeyF4, &consumed, ui::kModAlt);
  EXPECT_TRUE(consumed);
  ASSERT_EQ(window_->Count(ui::kMsgSysCommand), 1);
  EXPECT_EQ(window_->messages.front().wParam, ui::kScClose);
}

// The ring: a dark line at the control's edge and a light one inside it, from the first key until the
// next press of the pointer; before that the window looks as it always did.
TEST_F(KeyboardTest, TheFocusRingShowsOnlyAfterTheKeyboardWasUsed) {
  const ui::Rect btn = window_->FindControl("Btn")->GetPos();  // 10,40,100,30
  const auto before = Host().Render(*window_);
  Walk(ui::kKeyTab, 0, 1);
  EXPECT_TRUE(window_->GetCore()->FocusRingShown());
  const auto ring = Host().Render(*window_);
  EXPECT_EQ(ring->At(btn.x, btn.y + 15), 0xff1f1f1fu);
  EXPECT_EQ(ring->At(btn.x + 1, btn.y + 15), 0xffffffffu);
  EXPECT_EQ(ring->At(btn.x + 50, btn.Bottom() - 1), 0xff1f1f1fu);
  EXPECT_EQ(ring->At(btn.x + 50, btn.Bottom() - 2), 0xffffffffu);
  EXPECT_EQ(ring->At(btn.x + 50, btn.y + 15), before->At(btn.x + 50, btn.y + 15)) << "the inside stays";

  Host().Press(*window_, 200, 200);
  Host().Release(*window_, 200, 200);
  EXPECT_FALSE(window_->GetCore()->FocusRingShown());
  EXPECT_EQ(Host().Render(*window_)->argb, before->argb);
}

TEST_F(KeyboardTest, TheRingScalesWithTheWindow) {
  Host().SetDpi(144);
  const ui::Rect btn = window_->FindControl("Btn")->GetPos();
  Walk(ui::kKeyTab, 0, 1);
  const auto ring = Host().Render(*window_);
  const int x = btn.x * 3 / 2;
  const int y = (btn.y + 15) * 3 / 2;
  EXPECT_EQ(ring->At(x, y), 0xff1f1f1fu);
  EXPECT_EQ(ring->At(x + 2, y), 0xffffffffu);
  EXPECT_NE(ring->At(x + 4, y), 0xffffffffu);
}

}  // namespace
}  // namespace uitest
