/*
 * Checks how pointer, keyboard and wheel input on the headless host reach a test skin's controls:
 * clicks and their notifications, the hot, pushed and disabled images read back as rendered pixel
 * colours, and move drags from the caption band. It also covers wheel scrolling of a vertical
 * layout, clicks on list entries clipped by the inset, and the combo's drop box. The InputTest
 * fixture adds a pixel reader and a click counter. ComboTest opens a window in SetUp, fills the
 * combo with three items and releases that window before the base TearDown runs.
 */
#include <gtest/gtest.h>

#include <vector>

#include "TestSkin.h"
#include "ui/Host.h"
#include "ui/controls/ButtonUI.h"
#include "ui/controls/ComboUI.h"
#include "ui/controls/ListLabelElementUI.h"
#include "ui/controls/ScrollBarUI.h"
#include "ui/controls/VerticalLayoutUI.h"

namespace uitest {
namespace {

class InputTest : public HeadlessTest {
 protected:
  // Renders the whole window again on each call, so it shows the state after the latest input.
  std::uint32_t Pixel(const TestWindow& window, int x, int y) { return Host().Render(window)->At(x, y); }
  // Counts only "click" notifications whose sender is this control; other types and senders are
  // ignored.
  int Clicks(const TestWindow& window, const ui::CControlUI* sender) {
    int n = 0;
    for (const auto& [type, control] : window.notifications)
      n += type == "click" && control == sender ? 1 : 0;
    return n;
  }
};

TEST_F(InputTest, PressAndReleaseOnAButtonSendsOneClickWithThatSender) {
  auto window = Open();
  const auto* button = window->FindControl("Btn");
  ASSERT_TRUE(Host().Click(*window, "Btn"));
  EXPECT_EQ(window->notifications.size(), 1u);
  EXPECT_EQ(Clicks(*window, button), 1);
  EXPECT_EQ(window->notifications.front().second->GetName(), "Btn");

  // Only a release over the pressed button counts.
  Host().Press(*window, 20, 50);
  // Leaving the button while it is pressed and releasing elsewhere gives no click.
  Host().MoveMouse(*window, 200, 200);
  Host().Release(*window, 200, 200);
  // A press outside that is released over the button gives no click either.
  Host().Press(*window, 200, 200);
  Host().Release(*window, 20, 50);
  EXPECT_EQ(Clicks(*window, button), 1);
}

TEST_F(InputTest, HoverShowsTheHotImageAndPressThePushedOne) {
  auto window = Open();
  // (15,45) lies inside Btn, so this pixel shows which state image was painted.
  EXPECT_EQ(Pixel(*window, 15, 45), kNormal);
  Host().MoveMouse(*window, 20, 50);
  EXPECT_EQ(Pixel(*window, 15, 45), kHot);
  Host().Press(*window, 20, 50);
  EXPECT_EQ(Pixel(*window, 15, 45), kPushed);
  Host().MoveMouse(*window, 200, 200);  // still pressed, but the pointer left it
  EXPECT_EQ(Pixel(*window, 15, 45), kNormal);
  Host().Release(*window, 200, 200);
  Host().MoveMouse(*window, 20, 50);
  // The pointer leaving the window drops the hot state just as moving off the button does.
  Host().LeaveWindow(*window);
  EXPECT_EQ(Pixel(*window, 15, 45), kNormal);
}

TEST_F(InputTest, ADisabledOrHiddenButtonGetsNothing) {
  auto window = Open();
  auto* button = window->FindControl("Btn");
  button->SetEnabled(false);
  EXPECT_EQ(Pixel(*window, 15, 45), kDisabled);
  Host().MoveMouse(*window, 20, 50);
  EXPECT_EQ(Pixel(*window, 15, 45), kDisabled);
  // Click still reports true on a disabled button, yet no notification follows, as the empty list
  // further down shows; a hidden button gives false.
  EXPECT_TRUE(Host().Click(*window, "Btn"));
  button->SetEnabled(true);
  button->SetVisible(false);
  EXPECT_FALSE(Host().Click(*window, "Btn"));
  Host().Press(*window, 20, 50);
  Host().Release(*window, 20, 50);
  EXPECT_TRUE(window->notifications.empty());
  button->SetVisible(true);
  EXPECT_TRUE(Host().Click(*window, "Btn"));
  EXPECT_EQ(Clicks(*window, button), 1);
}

TEST_F(InputTest, APressInTheCaptionBandOutsideButtonsBeginsAMoveDrag) {
  auto window = Open();
  const auto* native = Host().NativeOf(*window);
  // y 10 lies inside the 30-pixel caption band, away from any button.
  Host().Press(*window, 200, 10);
  Host().Release(*window, 200, 10);
  EXPECT_EQ(native->MoveDrags(), 1);
  Host().Press(*window, 200, 35);  // below the 30-pixel band
  Host().Release(*window, 200, 35);
  EXPECT_EQ(native->MoveDrags(), 1);
  // With a button in the band, a press on it is a click and starts no drag.
  window->FindControl("Btn")->SetAttribute("pos", "10,5,100,20");  // a button inside the band
  EXPECT_TRUE(Host().Click(*window, "Btn"));
  EXPECT_EQ(native->MoveDrags(), 1);
  EXPECT_EQ(window->notifications.size(), 1u);
}

TEST_F(InputTest, EscapeIsSwallowedAndClosesNothing) {
  auto window = Open();
  bool consumed = false;
  ASSERT_TRUE(Host().Key(*window, ui::kKeyEscape, &consumed));
  EXPECT_TRUE(consumed);
  ASSERT_TRUE(Host().Key(*window, 'a', &consumed));
  EXPECT_FALSE(consumed);
  // Lets any posted task run; none of them may close the window or send a message.
  Host().Advance(100);
  EXPECT_TRUE(window->IsWindow());
  EXPECT_TRUE(window->messages.empty());
}

TEST_F(InputTest, TheWheelScrollsTheVerticalLayoutUnderThePointerBySteps) {
  auto window = Open();
  auto* list = window->FindControl<ui::CVerticalLayoutUI>("List");  // 10,80,120,100; inset top 20; step 16
  for (int i = 0; i < 5; ++i) {
    auto* item = new ui::CButtonUI;
    item->SetAttribute("float", "false");
    item->SetAttribute("height", "32");
    list->Add(item);
  }
  ui::CScrollBarUI* bar = list->GetVerticalScrollBar();
  // Range 80: five 32-pixel items make 160 pixels, and the view is 100 high less its 20-pixel top
  // inset.
  ASSERT_EQ(bar->GetScrollRange(), 80);  // 160 pixels of items in an 80-pixel view

  struct Step {
    int x, y, delta, position;
  };
  // Each wheel step moves 16 pixels and is clamped to 0..80: 0→16→32, x 300 lies outside the list
  // and changes nothing, +3 from 32 stops at 0, -10 stops at 80, and +1 gives 64.
  for (const Step s : {Step{50, 150, -1, 16}, Step{50, 150, -1, 32}, Step{300, 150, -1, 32},
                       Step{50, 150, 3, 0}, Step{50, 150, -10, 80}, Step{50, 150, 1, 64}}) {
    Host().Wheel(*window, s.x, s.y, s.delta);
    EXPECT_EQ(bar->GetScrollPos(), s.position) << s.x << "," << s.delta;
  }
  // The view starts at 80+20=100, so at scroll position 64 the first item lies at 100-64=36.
  EXPECT_EQ(list->GetItemAt(0)->GetPos().y, 100 - 64);
  // Positions past the range are clamped to 80.
  bar->SetScrollPos(500);
  EXPECT_EQ(bar->GetScrollPos(), 80);
}

// Entries scrolled under the header band or into the footer are clipped from view, so they take no click.
TEST_F(InputTest, AnEntryScrolledUnderTheInsetTakesNoClick) {
  auto window = Open();
  auto* list = window->FindControl<ui::CVerticalLayoutUI>("List");  // 10,80,120,100; step 16
  list->SetAttribute("inset", "0,20,0,8");                          // view from y 100 to 172
  std::vector<ui::CButtonUI*> items;
  for (int i = 0; i < 5; ++i) {
    auto* item = new ui::CButtonUI;
    item->SetAttribute("float", "false");
    item->SetAttribute("height", "32");
    list->Add(item);
    items.push_back(item);
  }
  Host().Wheel(*window, 50, 150, -1);
  ASSERT_EQ(list->GetVerticalScrollBar()->GetScrollPos(), 16);
  // Position 16 puts item 0 at 100-16=84; each item is 32 high, so item 2 starts at 84+64=148.
  ASSERT_EQ(items[0]->GetPos().y, 84);   // 84 to 116: its top 16 pixels lie under the header band
  ASSERT_EQ(items[2]->GetPos().y, 148);  // 148 to 180: its last 8 pixels lie in the footer

  struct Case {
    int y;
    int item;  // -1: no entry is clicked
  };
  for (const Case c :
       {Case{90, -1}, Case{99, -1}, Case{100, 0}, Case{115, 0}, Case{171, 2}, Case{172, -1}, Case{178, -1}}) {
    window->notifications.clear();
    Host().Press(*window, 50, c.y);
    Host().Release(*window, 50, c.y);
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(Clicks(*window, items[static_cast<std::size_t>(i)]), i == c.item ? 1 : 0) << "y " << c.y;
  }
}

class ComboTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    window_ = Open();
    combo_ = window_->FindControl<ui::CComboUI>("Versions");  // 140,250,200,30; box up, at most 100 high
    for (const char* name : {"一", "二", "三"}) {
      auto* item = new ui::CListLabelElementUI;
      item->SetAttribute("text", name);
      item->SetAttribute("float", "false");
      item->SetAttribute("font", "1");
      item->SetAttribute("height", "40");
      ASSERT_TRUE(combo_->Add(item));
    }
  }
  void TearDown() override {
    // The window goes before the base TearDown, while the host it was opened on still exists.
    window_.reset();
    InputTest::TearDown();
  }
  int ItemSelects() const {
    int n = 0;
    for (const auto& [type, sender] : window_->notifications)
      n += type == "itemselect" && sender == combo_ ? 1 : 0;
    return n;
  }

  std::unique_ptr<TestWindow> window_;
  ui::CComboUI* combo_ = nullptr;
};

TEST_F(ComboTest, SelectItemChangesTheSelectionWithoutNotifying) {
  EXPECT_EQ(combo_->GetCurSel(), -1);
  // Index 3 is past the three items and -1 is not an index; both are refused.
  EXPECT_FALSE(combo_->SelectItem(3));
  EXPECT_FALSE(combo_->SelectItem(-1));
  EXPECT_TRUE(combo_->SelectItem(1, false));
  EXPECT_EQ(combo_->GetCurSel(), 1);
  EXPECT_TRUE(dynamic_cast<ui::CListLabelElementUI*>(combo_->GetItemAt(1))->IsSelected());
  EXPECT_TRUE(window_->notifications.empty());
  // Removing every item also clears the selection back to -1.
  combo_->RemoveAll();
  EXPECT_EQ(combo_->GetCurSel(), -1);
}

TEST_F(ComboTest, AClickOnAnItemOfTheUpwardDropBoxSelectsItAndCloses) {
  ASSERT_TRUE(Host().Click(*window_, "Versions"));
  ASSERT_TRUE(combo_->IsDropBoxOpen());
  // Three 40-pixel items under a 20-pixel header, capped at 100: the box ends at the combo's top.
  EXPECT_EQ(combo_->DropBoxArea(), (ui::Rect{140, 150, 200, 100}));
  // 170 = the box's top at 150 plus the 20-pixel header.
  EXPECT_EQ(combo_->GetItemAt(0)->GetPos().y, 170);
  ASSERT_TRUE(combo_->GetVerticalScrollBar()->IsVisible());
  EXPECT_EQ(combo_->GetItemAt(0)->GetPos().width, 200 - 2 - 2 - 12);

  // The wheel over the open box scrolls the box, so the third item's position is read only after
  // this.
  Host().Wheel(*window_, 200, 200, -1);
  EXPECT_GT(combo_->GetVerticalScrollBar()->GetScrollPos(), 0);
  const ui::Rect third = combo_->GetItemAt(2)->GetPos();
  Host().MoveMouse(*window_, third.x + 10, third.y + 10);
  Host().Press(*window_, third.x + 10, third.y + 10);
  Host().Release(*window_, third.x + 10, third.y + 10);
  EXPECT_EQ(combo_->GetCurSel(), 2);
  EXPECT_FALSE(combo_->IsDropBoxOpen());
  EXPECT_EQ(ItemSelects(), 1);
  // Choosing from the box gives one itemselect and no click on the combo itself.
  EXPECT_EQ(Clicks(*window_, combo_), 0);
}

TEST_F(ComboTest, APressOutsideTheOpenBoxClosesItAndDoesNothingElse) {
  ASSERT_TRUE(Host().Click(*window_, "Versions"));
  ASSERT_TRUE(combo_->IsDropBoxOpen());
  Host().Press(*window_, 20, 50);  // on Btn, outside the box
  Host().Release(*window_, 20, 50);
  EXPECT_FALSE(combo_->IsDropBoxOpen());
  EXPECT_EQ(combo_->GetCurSel(), -1);
  // The press that closes the box is used up: Btn gets no click and the selection stays at -1.
  EXPECT_TRUE(window_->notifications.empty());
  combo_->SetEnabled(false);
  // Click still reports true, but a disabled combo opens no box.
  EXPECT_TRUE(Host().Click(*window_, "Versions"));
  EXPECT_FALSE(combo_->IsDropBoxOpen());
}

}  // namespace
}  // namespace uitest
