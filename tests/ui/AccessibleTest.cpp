// The accessible tree of a window on the headless host: roles, names, states and values per shown
// control in layout order, actions that do what a click does, and the changes announced to the host.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TestSkin.h"
#include "ui/Host.h"
#include "ui/WindowCore.h"
#include "ui/controls/ButtonUI.h"
#include "ui/controls/ComboUI.h"
#include "ui/controls/ListLabelElementUI.h"
#include "ui/controls/ProgressUI.h"
#include "ui/controls/VerticalLayoutUI.h"
#include "ui/headless/HeadlessHost.h"

namespace uitest {
namespace {

std::uintptr_t IdOf(const ui::CControlUI* control) {
  return reinterpret_cast<std::uintptr_t>(control);
}

class AccessibleTest : public OpenWindowTest {
 protected:
  ui::AccessibleNode Tree() { return window_->GetCore()->OnAccessibleTree(); }
  // "role name" of the root's children.
  std::vector<std::string> Outline() {
    std::vector<std::string> lines;
    for (const ui::AccessibleNode& node : Tree().children)
      lines.push_back(std::string(ui::AccessibleRoleName(node.role)) + " " + node.name);
    return lines;
  }
  const ui::AccessibleNode* Find(const ui::AccessibleNode& tree, std::uintptr_t id) {
    if (tree.id == id) return &tree;
    for (const ui::AccessibleNode& child : tree.children) {
      if (const ui::AccessibleNode* found = Find(child, id)) return found;
    }
    return nullptr;
  }
  // The changes announced since the last call.
  std::vector<ui::HeadlessWindow::AccessibleEvent> Announced() {
    window_->GetCore()->FocusedControl();  // settles what the latest changes moved
    const auto& all = Host().NativeOf(*window_)->AccessibleChanges();
    std::vector<ui::HeadlessWindow::AccessibleEvent> fresh(all.begin() + static_cast<std::ptrdiff_t>(seen_),
                                                           all.end());
    seen_ = all.size();
    return fresh;
  }
  bool Has(const std::vector<ui::HeadlessWindow::AccessibleEvent>& events, ui::AccessibleChange change,
           std::uintptr_t id) {
    for (const auto& e : events) {
      if (e.change == change && e.id == id) return true;
    }
    return false;
  }

  std::size_t seen_ = 0;
};

TEST_F(AccessibleTest, EveryShownControlWithARoleInLayoutOrder) {
  EXPECT_EQ(Tree().role, ui::AccessibleRole::kFrame);
  using V = std::vector<std::string>;
  EXPECT_EQ(Outline(), (V{"push button OK", "push button ", "label 标签", "label ", "label page",
                          "push button ", "progress bar ", "combo box ", "push button "}));
  window_->FindControl("BtnCorner")->SetAttribute("tooltip", "角落");
  window_->FindControl("Nine")->SetAttribute("role", "image");
  window_->FindControl("Page")->SetVisible(false);
  EXPECT_EQ(Outline(),
            (V{"push button OK", "push button 角落", "label 标签", "label ", "combo box ", "image "}));
}

TEST_F(AccessibleTest, StatesValuesAndTheComboWithItsList) {
  auto* combo = window_->FindControl<ui::CComboUI>("Versions");
  for (const char* text : {"一", "二"}) {
    auto* item = new ui::CListLabelElementUI;
    item->SetAttribute("text", text);
    item->SetAttribute("float", "false");
    item->SetAttribute("height", "30");
    combo->Add(item);
  }
  combo->SelectItem(1);
  window_->FindControl<ui::CProgressUI>("Bar")->SetValue(42);
  window_->FindControl("Btn")->SetEnabled(false);
  const ui::AccessibleNode tree = Tree();

  const ui::AccessibleNode* bar = Find(tree, IdOf(window_->FindControl("Bar")));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->value, 42);
  EXPECT_FALSE(bar->hasAction);
  const ui::AccessibleNode* btn = Find(tree, IdOf(window_->FindControl("Btn")));
  EXPECT_FALSE(btn->states.enabled);
  EXPECT_TRUE(btn->states.showing);
  EXPECT_TRUE(btn->hasAction);

  const ui::AccessibleNode* node = Find(tree, IdOf(combo));
  EXPECT_EQ(node->name, "二") << "unnamed, the combo says its choice";
  EXPECT_FALSE(node->states.expanded);
  ASSERT_EQ(node->children.size(), 1u);
  const ui::AccessibleNode& list = node->children[0];
  EXPECT_EQ(list.role, ui::AccessibleRole::kList);
  ASSERT_EQ(list.children.size(), 2u);
  EXPECT_EQ(list.children[1].role, ui::AccessibleRole::kListItem);
  EXPECT_EQ(list.children[1].name, "二");
  EXPECT_TRUE(list.children[1].states.selected);
  EXPECT_FALSE(list.children[0].states.selected);
  EXPECT_FALSE(list.children[0].states.showing) << "the box is closed";
  combo->SetAttribute("tooltip", "版本");
  combo->OpenDropBox();
  const ui::AccessibleNode opened = Tree();
  node = Find(opened, IdOf(combo));
  EXPECT_EQ(node->name, "版本");
  EXPECT_TRUE(node->states.expanded);
  EXPECT_TRUE(node->children[0].children[0].states.showing);
}

TEST_F(AccessibleTest, ActionsDoWhatAClickDoes) {
  auto* combo = window_->FindControl<ui::CComboUI>("Versions");
  auto* item = new ui::CListLabelElementUI;
  item->SetAttribute("text", "一");
  combo->Add(item);
  ui::WindowCore& core = *window_->GetCore();

  EXPECT_TRUE(core.OnAccessibleAction(IdOf(window_->FindControl("Btn"))));
  ASSERT_EQ(window_->notifications.size(), 1u);
  EXPECT_EQ(window_->notifications[0],
            (std::pair<std::string, ui::CControlUI*>{"click", window_->FindControl("Btn")}));
  EXPECT_TRUE(core.OnAccessibleAction(IdOf(combo)));
  EXPECT_TRUE(combo->IsDropBoxOpen());
  EXPECT_TRUE(core.OnAccessibleAction(IdOf(item)));
  EXPECT_FALSE(combo->IsDropBoxOpen());
  EXPECT_EQ(combo->GetCurSel(), 0);
  EXPECT_EQ(window_->notifications.back().first, "itemselect");

  // No action on what has none, is disabled, hidden or unknown.
  const std::size_t before = window_->notifications.size();
  EXPECT_FALSE(core.OnAccessibleAction(IdOf(window_->FindControl("Label"))));
  window_->FindControl("Btn")->SetEnabled(false);
  EXPECT_FALSE(core.OnAccessibleAction(IdOf(window_->FindControl("Btn"))));
  window_->FindControl("Page")->SetVisible(false);
  EXPECT_FALSE(core.OnAccessibleAction(IdOf(window_->FindControl("PageCorner"))));
  EXPECT_FALSE(core.OnAccessibleAction(12345));
  EXPECT_EQ(window_->notifications.size(), before);
}

// While the drop box is open, the item the keys (or the pointer) move to is the selected and focused
// node, so a screen reader says each version as the highlight reaches it; the combo has the focus before
// and after. Each step is announced as a state and a focus change.
TEST_F(AccessibleTest, TheOpenListSelectsAndFocusesTheItemTheHighlightIsOn) {
  auto* combo = window_->FindControl<ui::CComboUI>("Versions");
  for (const char* text : {"一", "二", "三"}) {
    auto* item = new ui::CListLabelElementUI;
    item->SetAttribute("text", text);
    item->SetAttribute("float", "false");
    item->SetAttribute("height", "30");
    combo->Add(item);
  }
  combo->SelectItem(0);
  window_->SetFocus(combo);
  struct Step {
    const char* what;
    std::function<void()> act;
    int selected;  // the one item with the selected state
    int focused;   // the one item with the focus, -1: the combo has it
  };
  const Step steps[] = {
      {"opened", [&] { Host().Key(*window_, ui::kKeySpace); }, 0, 0},
      {"down", [&] { Host().Key(*window_, ui::kKeyDown); }, 1, 1},
      {"down again", [&] { Host().Key(*window_, ui::kKeyDown); }, 2, 2},
      {"up", [&] { Host().Key(*window_, ui::kKeyUp); }, 1, 1},
      {"pointer", [&] { combo->HighlightItem(2); }, 2, 2},
      {"closed without choosing", [&] { Host().Key(*window_, ui::kKeyUp, nullptr, ui::kModAlt); }, 0, -1},
      {"opened again", [&] { Host().Key(*window_, ui::kKeySpace); }, 0, 0},
      {"down and chosen",
       [&] {
         Host().Key(*window_, ui::kKeyDown);
         Host().Key(*window_, ui::kKeyReturn);
       },
       1, -1},
  };
  Announced();
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    const ui::AccessibleNode tree = Tree();
    const ui::AccessibleNode* node = Find(tree, IdOf(combo));
    ASSERT_NE(node, nullptr);
    std::vector<int> selected, focused;
    for (std::size_t i = 0; i < node->children[0].children.size(); ++i) {
      if (node->children[0].children[i].states.selected) selected.push_back(static_cast<int>(i));
      if (node->children[0].children[i].states.focused) focused.push_back(static_cast<int>(i));
    }
    EXPECT_EQ(selected, std::vector<int>{step.selected});
    EXPECT_EQ(focused, step.focused < 0 ? std::vector<int>{} : std::vector<int>{step.focused});
    EXPECT_EQ(node->states.focused, step.focused < 0) << "one focus at a time";
    const auto events = Announced();
    EXPECT_TRUE(Has(events, ui::AccessibleChange::kFocus, IdOf(combo)));
    EXPECT_TRUE(Has(events, ui::AccessibleChange::kState, IdOf(combo)));
  }
  EXPECT_EQ(combo->GetCurSel(), 1);
  combo->OpenDropBox();
  combo->HighlightItem(0);
  Announced();
  combo->HighlightItem(0);
  EXPECT_TRUE(Announced().empty()) << "the pointer moving over the same item changes nothing";
}

// An announcement is the window's last node, a notification of its text that is announced as such each
// time, the same text again too; the controls' nodes stay as they were.
TEST_F(AccessibleTest, AnAnnouncementIsTheWindowsLastNodeANotificationOfItsText) {
  const std::size_t controls = Tree().children.size();
  Announced();
  window_->Announce("下载完成");
  window_->Announce("解压完成");
  window_->Announce("解压完成");
  const ui::AccessibleNode tree = Tree();
  ASSERT_EQ(tree.children.size(), controls + 1);
  const ui::AccessibleNode& notification = tree.children.back();
  EXPECT_EQ(notification.role, ui::AccessibleRole::kNotification);
  EXPECT_EQ(notification.name, "解压完成");
  EXPECT_TRUE(notification.states.showing);
  EXPECT_FALSE(notification.states.focusable);
  EXPECT_FALSE(notification.hasAction);
  int told = 0;
  for (const auto& e : Announced()) {
    if (e.change == ui::AccessibleChange::kAnnouncement && e.id == notification.id) ++told;
  }
  EXPECT_EQ(told, 3);
  EXPECT_EQ(Host().NativeOf(*window_)->Announcements(),
            (std::vector<std::string>{"下载完成", "解压完成", "解压完成"}));
  EXPECT_FALSE(window_->GetCore()->OnAccessibleAction(notification.id));
}

// The window's own node: a frame named by its title, or, run modally on an owner, a modal dialog with the
// name and description it gives itself and the focus where it put it. Its title stays what it was.
TEST_F(AccessibleTest, AModalDialogIsToldWithItsNameDescriptionAndFocus) {
  const ui::AccessibleNode main = Tree();
  EXPECT_EQ(main.role, ui::AccessibleRole::kFrame);
  EXPECT_EQ(main.name, "test");
  EXPECT_EQ(main.description, "");
  EXPECT_FALSE(main.states.modal);

  TestWindow dialog;
  ASSERT_TRUE(dialog.Create(window_.get(), "Test-Dialog"));
  EXPECT_EQ(dialog.GetCore()->OnAccessibleTree().name, "Test-Dialog") << "named by its title until told";
  dialog.SetAccessibleName("温馨提示", "确定退出？");
  // The last control of the chain, so that a focus moved by the window would show.
  dialog.SetFocus(dialog.FindControl("Nine"));
  ui::AccessibleNode shown, ownerShown;
  bool nativeModal = false, ringShown = true;
  std::vector<ui::HeadlessWindow::AccessibleEvent> told;
  Host().At(10, [&] {
    shown = dialog.GetCore()->OnAccessibleTree();
    ownerShown = Tree();
    nativeModal = Host().NativeOf(dialog)->IsModal();
    ringShown = dialog.GetCore()->FocusRingShown();
    EXPECT_EQ(Host().NativeOf(dialog)->Params().title, "Test-Dialog");
    told = Host().NativeOf(dialog)->AccessibleChanges();
    dialog.Close(0);
  });
  dialog.ShowModal();

  EXPECT_EQ(shown.role, ui::AccessibleRole::kDialog);
  EXPECT_EQ(shown.name, "温馨提示");
  EXPECT_EQ(shown.description, "确定退出？");
  EXPECT_TRUE(shown.states.modal);
  EXPECT_TRUE(nativeModal);
  std::vector<std::uintptr_t> focused;
  for (const ui::AccessibleNode& node : shown.children) {
    if (node.states.focused) focused.push_back(node.id);
  }
  EXPECT_EQ(focused, std::vector<std::uintptr_t>{IdOf(dialog.FindControl("Nine"))});
  EXPECT_FALSE(ringShown) << "the keyboard was not used";
  EXPECT_TRUE(Has(told, ui::AccessibleChange::kName, 0));
  EXPECT_TRUE(Has(told, ui::AccessibleChange::kState, 0));
  EXPECT_FALSE(Tree().states.modal);

  // The owner's controls are told not enabled while the dialog runs, and enabled again after.
  const auto enabled = [](const ui::AccessibleNode& tree) {
    std::size_t n = 0;
    for (const ui::AccessibleNode& node : tree.children) n += node.states.enabled ? 1 : 0;
    return n;
  };
  EXPECT_EQ(enabled(ownerShown), 0u);
  EXPECT_EQ(enabled(Tree()), Tree().children.size());
  EXPECT_TRUE(Has(Announced(), ui::AccessibleChange::kState, 0));
}

// What the host is told; the ATK signals the GTK host makes of each kind are checked on a real window in
// tests/uigtk/GtkAccessibleSignalsTest.cpp.
TEST_F(AccessibleTest, ChangesAreAnnouncedToTheHost) {
  Announced();
  Host().Key(*window_, ui::kKeyTab);
  EXPECT_TRUE(Has(Announced(), ui::AccessibleChange::kFocus, IdOf(window_->FindControl("Btn"))));

  window_->FindControl("PageText")->SetText("other");
  window_->FindControl<ui::CProgressUI>("Bar")->SetValue(7);
  auto events = Announced();
  EXPECT_TRUE(Has(events, ui::AccessibleChange::kName, IdOf(window_->FindControl("PageText"))));
  EXPECT_TRUE(Has(events, ui::AccessibleChange::kValue, IdOf(window_->FindControl("Bar"))));
  EXPECT_FALSE(Has(events, ui::AccessibleChange::kChildren, 0));

  window_->FindControl("Page")->SetVisible(false);
  EXPECT_TRUE(Has(Announced(), ui::AccessibleChange::kChildren, 0));
  auto* list = window_->FindControl<ui::CVerticalLayoutUI>("List");
  auto* row = new ui::CButtonUI;
  row->SetAttribute("text", "row");
  list->Add(row);
  EXPECT_TRUE(Has(Announced(), ui::AccessibleChange::kChildren, 0));
  EXPECT_EQ(Outline()[4], "push button row") << "in layout order: the list comes before the combo";
  EXPECT_TRUE(Announced().empty()) << "nothing changed since";
}

// A panel (the wizard's hot list) is a named node that holds the nodes of its rows, and takes no focus.
TEST_F(AccessibleTest, APanelIsANamedGroupOfItsRows) {
  auto* list = window_->FindControl<ui::CVerticalLayoutUI>("List");
  list->SetAttribute("role", "panel");
  list->SetAttribute("tooltip", "热门");
  auto* row = new ui::CButtonUI;
  row->SetAttribute("text", "row");
  list->Add(row);
  const ui::AccessibleNode tree = Tree();
  const ui::AccessibleNode* panel = Find(tree, IdOf(list));
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(std::string(ui::AccessibleRoleName(panel->role)) + " " + panel->name, "panel 热门");
  EXPECT_FALSE(panel->states.focusable);
  EXPECT_FALSE(panel->hasAction);
  ASSERT_EQ(panel->children.size(), 1u);
  EXPECT_EQ(panel->children[0].id, IdOf(row));
  EXPECT_EQ(Outline()[4], "panel 热门") << "in layout order, its rows under it";
  EXPECT_EQ(Outline().size(), 10u);
}

// A focused control that goes with nothing new shown leaves the focus nowhere, and says so, rather than
// on the first control (the window's title buttons in the wizard); the next control to appear takes it.
TEST_F(AccessibleTest, AFocusLostForWantOfAnythingNewIsToldAsNoFocus) {
  Host().Key(*window_, ui::kKeyTab);
  Announced();
  window_->FindControl("Btn")->SetEnabled(false);
  EXPECT_TRUE(Has(Announced(), ui::AccessibleChange::kFocus, 0));
  const auto focusedIds = [&] {
    std::vector<std::uintptr_t> ids;
    for (const ui::AccessibleNode& node : Tree().children) {
      if (node.states.focused) ids.push_back(node.id);
    }
    return ids;
  };
  EXPECT_EQ(focusedIds(), std::vector<std::uintptr_t>{});

  auto* row = new ui::CButtonUI;
  row->SetAttribute("text", "row");
  window_->FindControl<ui::CVerticalLayoutUI>("List")->Add(row);
  EXPECT_TRUE(Has(Announced(), ui::AccessibleChange::kFocus, IdOf(row)));
  EXPECT_EQ(focusedIds(), std::vector<std::uintptr_t>{IdOf(row)});
}

}  // namespace
}  // namespace uitest
