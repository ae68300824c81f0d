// What the real GTK host tells ATK for each kind of change: the signals the ATK objects of a window emit,
// as an assistive technology's bridge receives them, one change at a time.
#include <atk/atk.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DisplayTools.h"
#include "TestSkin.h"
#include "ui/WindowCore.h"
#include "ui/controls/ButtonUI.h"
#include "ui/controls/ComboUI.h"
#include "ui/controls/ListLabelElementUI.h"
#include "ui/controls/ProgressUI.h"
#include "ui/controls/VerticalLayoutUI.h"

namespace uigtk {
namespace {

// The window's children in the test skin's layout order, with their roles, so each object gets a name.
struct Child {
  // The prefix of every log line for this child and for its descendants.
  const char* control;
  // The role the test asserts for the child at this index before it watches the child.
  AtkRole role;
};
// Order matches the window's accessible child indices. The test asserts 9 children and each role,
// and the announcement cases expect the notification at index 9, right after these.
constexpr Child kChildren[] = {
    {"Btn", ATK_ROLE_PUSH_BUTTON},  {"BtnCorner", ATK_ROLE_PUSH_BUTTON}, {"Label", ATK_ROLE_LABEL},
    {"Folder", ATK_ROLE_LABEL},     {"PageText", ATK_ROLE_LABEL},        {"PageCorner", ATK_ROLE_PUSH_BUTTON},
    {"Bar", ATK_ROLE_PROGRESS_BAR}, {"Versions", ATK_ROLE_COMBO_BOX},    {"Nine", ATK_ROLE_PUSH_BUTTON},
};

// Every signal of interest from the window's object and its descendants, as "who signal detail".
class SignalLog {
 public:
  // The window's own states and properties are GTK's; of the window only its children are watched.
  void Watch(AtkObject* object, const std::string& who, bool childrenOnly = false) {
    // Stored even with childrenOnly, so add and remove lines can name this object.
    names_[object] = who;
    if (!childrenOnly) {
      g_signal_connect(object, "state-change", G_CALLBACK(OnState), this);
      g_signal_connect(object, "property-change", G_CALLBACK(OnProperty), this);
    }
    g_signal_connect(object, "children-changed::add", G_CALLBACK(OnAdd), this);
    g_signal_connect(object, "children-changed::remove", G_CALLBACK(OnRemove), this);
    // Only objects that implement AtkValue or AtkSelection get these handlers, such as Bar for
    // value-changed and Versions and its list for selection-changed.
    if (ATK_IS_VALUE(object)) g_signal_connect(object, "value-changed", G_CALLBACK(OnValue), this);
    if (ATK_IS_SELECTION(object))
      g_signal_connect(object, "selection-changed", G_CALLBACK(OnSelectionChanged), this);
  }
  // Disconnects every handler this log added, matched by its user data pointer, so no later signal
  // calls into the log once the fixture is gone.
  void Forget() {
    for (const auto& [object, who] : names_) g_signal_handlers_disconnect_by_data(object, this);
  }
  std::vector<std::string> lines;

 private:
  // Objects never passed to Watch are named "new". An object watched through OnAdd is also stored
  // as "new", so its later lines read "new state showing on".
  std::string Name(gpointer object) const {
    const auto found = names_.find(static_cast<AtkObject*>(object));
    return found == names_.end() ? "new" : found->second;
  }
  static void OnState(AtkObject* object, gchar* state, gboolean on, gpointer self) {
    auto* log = static_cast<SignalLog*>(self);
    // Produces lines such as "Btn state enabled off".
    log->lines.push_back(log->Name(object) + " state " + state + (on ? " on" : " off"));
  }
  static void OnProperty(AtkObject* object, AtkPropertyValues* values, gpointer self) {
    auto* log = static_cast<SignalLog*>(self);
    log->lines.push_back(log->Name(object) + " property " + values->property_name);
  }
  static void OnAdd(AtkObject* object, guint index, gpointer child, gpointer self) {
    auto* log = static_cast<SignalLog*>(self);
    // The child is named before it is watched, so a fresh child logs as, for example, "window add
    // 9 new".
    log->lines.push_back(log->Name(object) + " add " + std::to_string(index) + " " + log->Name(child));
    // What the new object says after its arrival is logged too.
    log->Watch(static_cast<AtkObject*>(child), "new");
  }
  static void OnRemove(AtkObject* object, guint index, gpointer child, gpointer self) {
    auto* log = static_cast<SignalLog*>(self);
    // A removed child keeps its watched name, so the Hidden case expects "window remove 4
    // PageText".
    log->lines.push_back(log->Name(object) + " remove " + std::to_string(index) + " " + log->Name(child));
  }
  static void OnValue(AtkObject* object, gdouble value, gchar*, gpointer self) {
    auto* log = static_cast<SignalLog*>(self);
    // The value is truncated to int, so 42.0 logs as "Bar value 42".
    log->lines.push_back(log->Name(object) + " value " + std::to_string(static_cast<int>(value)));
  }

  static void OnSelectionChanged(AtkObject* object, gpointer self) {
    auto* log = static_cast<SignalLog*>(self);
    log->lines.push_back(log->Name(object) + " selection-changed");
  }

  // Keyed by object pointer; watching an object again overwrites its name.
  std::map<AtkObject*, std::string> names_;
};

// One case of the suite: a name used as the test's suffix, the change applied to the fresh window,
// and the log lines expected in any order.
struct ChangeCase {
  const char* name;
  std::function<void(uitest::TestWindow&)> change;
  std::vector<std::string> expected;
};

class GtkAccessibleSignalsTest : public testing::TestWithParam<ChangeCase> {
 protected:
  // A fresh GtkHost becomes the global host before the skin and window are made. SetHost owns it,
  // and host_ keeps a raw pointer for PumpUntil.
  void SetUp() override {
    auto host = std::make_unique<ui::GtkHost>();
    host_ = host.get();
    ui::SetHost(std::move(host));
    uitest::UseTestSkin();
  }
  // Order matters. Handlers are disconnected and the child references are released while the
  // window still exists. Then the window is destroyed before the host it lives on is cleared.
  void TearDown() override {
    log_.Forget();
    for (AtkObject* object : refs_) g_object_unref(object);
    window_.reset();
    ui::SetHost(nullptr);
  }

  // Names the object's descendants by their places ("Versions.0" is the combo's list, "Versions.0.1" its
  // second item) and logs their signals.
  void WatchTree(AtkObject* object, const std::string& who) {
    // Recursive. Each child reference goes into refs_ so TearDown releases it, and each level adds
    // ".index" to the name.
    log_.Watch(object, who);
    for (int i = 0; i < atk_object_get_n_accessible_children(object); ++i) {
      AtkObject* child = atk_object_ref_accessible_child(object, i);
      refs_.push_back(child);
      WatchTree(child, who + "." + std::to_string(i));
    }
  }

  ui::GtkHost* host_ = nullptr;
  std::unique_ptr<uitest::TestWindow> window_;
  SignalLog log_;
  std::vector<AtkObject*> refs_;
};

TEST_P(GtkAccessibleSignalsTest, EachKindOfChangeEmitsItsOwnAtkSignals) {
  const ChangeCase& c = GetParam();
  window_ = std::make_unique<uitest::TestWindow>();
  ASSERT_TRUE(window_->Create(nullptr, "Signals"));
  auto* combo = window_->FindControl<ui::CComboUI>("Versions");
  for (const char* text : {"一", "二"}) {
    auto* item = new ui::CListLabelElementUI;
    item->SetAttribute("text", text);
    combo->Add(item);
  }
  auto& native = static_cast<ui::GtkHostWindow&>(*window_->GetHostWindow());
  AtkObject* atk = gtk_widget_get_accessible(GTK_WIDGET(native.NativeWindow()));
  ASSERT_EQ(atk_object_get_n_accessible_children(atk), static_cast<int>(std::size(kChildren)));
  log_.Watch(atk, "window", true);
  for (int i = 0; i < atk_object_get_n_accessible_children(atk); ++i) {
    AtkObject* child = atk_object_ref_accessible_child(atk, i);
    refs_.push_back(child);
    ASSERT_EQ(atk_object_get_role(child), kChildren[i].role) << kChildren[i].control;
    WatchTree(child, kChildren[i].control);
  }

  // The change runs only after every object is watched, so the log holds nothing from building the
  // window.
  c.change(*window_);
  // Reading the tree settles what the change moved; the signals come from that or from the change itself.
  // However the wait ends, the whole log is compared.
  window_->GetCore()->OnAccessibleTree();
  // The pump's result is not checked; a short log fails the comparison below instead.
  PumpUntil(*host_, [&] { return log_.lines.size() >= c.expected.size(); });
  // Signals emitted just after the count was reached still land in the log before it is compared,
  // so extra lines also fail the test.
  Drain();
  // Unordered, because one change emits signals from several objects.
  EXPECT_THAT(log_.lines, testing::UnorderedElementsAreArray(c.expected));
}

// The combo and its list answer for their selection, which is what a screen reader reads as the combo's
// value and as the list's current item.
TEST_F(GtkAccessibleSignalsTest, TheComboAndItsListTellTheirSelection) {
  window_ = std::make_unique<uitest::TestWindow>();
  ASSERT_TRUE(window_->Create(nullptr, "Selection"));
  auto* combo = window_->FindControl<ui::CComboUI>("Versions");
  for (const char* text : {"一", "二", "三"}) {
    auto* item = new ui::CListLabelElementUI;
    item->SetAttribute("text", text);
    combo->Add(item);
  }
  // Item 1 ("二") is chosen before any ATK object of the window is read, so the first reads see a
  // selection that already exists.
  combo->SelectItem(1);
  auto& native = static_cast<ui::GtkHostWindow&>(*window_->GetHostWindow());
  AtkObject* atk = gtk_widget_get_accessible(GTK_WIDGET(native.NativeWindow()));
  // Index 7 is Versions in kChildren; child 0 of the combo is its list.
  AtkObject* box = atk_object_ref_accessible_child(atk, 7);
  refs_.push_back(box);
  ASSERT_EQ(atk_object_get_role(box), ATK_ROLE_COMBO_BOX);
  AtkObject* list = atk_object_ref_accessible_child(box, 0);
  refs_.push_back(list);
  ASSERT_TRUE(ATK_IS_SELECTION(box));
  ASSERT_TRUE(ATK_IS_SELECTION(list));

  // The name of the one selected item, asked of the combo and of the list, and which child of the list
  // says it is selected.
  const auto selection = [&](AtkObject* object) {
    std::vector<std::string> names;
    for (int i = 0; i < atk_selection_get_selection_count(ATK_SELECTION(object)); ++i) {
      AtkObject* item = atk_selection_ref_selection(ATK_SELECTION(object), i);
      // A null selection entry is recorded as "(null)" instead of being read, so it shows in the
      // comparison.
      names.push_back(item ? atk_object_get_name(item) : "(null)");
      if (item) g_object_unref(item);
    }
    return names;
  };
  const auto selectedChildren = [&] {
    std::vector<int> children;
    for (int i = 0; i < atk_object_get_n_accessible_children(list); ++i) {
      if (atk_selection_is_child_selected(ATK_SELECTION(list), i)) children.push_back(i);
    }
    return children;
  };
  using Names = std::vector<std::string>;
  EXPECT_EQ(selection(box), Names{"二"});
  EXPECT_EQ(selection(list), Names{"二"});
  EXPECT_EQ(selectedChildren(), std::vector<int>{1});
  EXPECT_FALSE(atk_selection_is_child_selected(ATK_SELECTION(box), 0)) << "the list itself is no choice";

  window_->SetFocus(combo);
  // With the combo focused and open, Down moves the highlight from item 1 to item 2, and both
  // selections follow it at once.
  combo->OpenDropBox();
  window_->GetCore()->OnKey(ui::kKeyDown, 0);
  EXPECT_EQ(selection(box), Names{"三"});
  EXPECT_EQ(selection(list), Names{"三"});
  EXPECT_EQ(selectedChildren(), std::vector<int>{2});
  AtkObject* third = atk_object_ref_accessible_child(list, 2);
  refs_.push_back(third);
  AtkStateSet* states = atk_object_ref_state_set(third);
  EXPECT_TRUE(atk_state_set_contains_state(states, ATK_STATE_FOCUSED));
  EXPECT_TRUE(atk_state_set_contains_state(states, ATK_STATE_SELECTED));
  g_object_unref(states);

  // Alt+Up closes the list. The ATK selection falls back to item 1, and GetCurSel shows the
  // highlight never became the combo's choice.
  window_->GetCore()->OnKey(ui::kKeyUp, ui::kModAlt);
  EXPECT_EQ(selection(box), Names{"二"}) << "closed without choosing";
  EXPECT_EQ(combo->GetCurSel(), 1);
}

TEST_F(GtkAccessibleSignalsTest, AnAnnouncementIsANotificationWithItsText) {
  window_ = std::make_unique<uitest::TestWindow>();
  ASSERT_TRUE(window_->Create(nullptr, "Announcement"));
  auto& native = static_cast<ui::GtkHostWindow&>(*window_->GetHostWindow());
  AtkObject* atk = gtk_widget_get_accessible(GTK_WIDGET(native.NativeWindow()));
  ASSERT_EQ(atk_object_get_n_accessible_children(atk), static_cast<int>(std::size(kChildren)));
  window_->Announce("下载完成");
  // Two announcements still add only one child: the count grows by exactly one, and the object at
  // index 9 carries the latest text.
  window_->Announce("解压完成");
  ASSERT_EQ(atk_object_get_n_accessible_children(atk), static_cast<int>(std::size(kChildren)) + 1);
  AtkObject* notification = atk_object_ref_accessible_child(atk, static_cast<int>(std::size(kChildren)));
  refs_.push_back(notification);
  EXPECT_EQ(atk_object_get_role(notification), ATK_ROLE_NOTIFICATION);
  EXPECT_STREQ(atk_object_get_name(notification), "解压完成");
  AtkStateSet* states = atk_object_ref_state_set(notification);
  EXPECT_TRUE(atk_state_set_contains_state(states, ATK_STATE_SHOWING));
  // The notification is shown but cannot take focus.
  EXPECT_FALSE(atk_state_set_contains_state(states, ATK_STATE_FOCUSABLE));
  g_object_unref(states);
}

// The focused object is told as its window takes the keyboard, as GTK tells its own focused widget, also
// when nobody has read the window's objects yet: a screen reader that only listens (Orca speaks the window
// as it activates, then waits for the focus's event) still hears where the focus is.
TEST_F(GtkAccessibleSignalsTest, AWindowThatTakesTheKeyboardTellsItsFocusedObject) {
  window_ = std::make_unique<uitest::TestWindow>();
  ASSERT_TRUE(window_->Create(nullptr, "Keyboard"));
  // The focus is set inside the core while the native window does not yet have the keyboard. The
  // "OK focused on" line the test waits for must come from the keyboard arriving.
  window_->SetFocus(window_->FindControl("Btn"));
  auto& native = static_cast<ui::GtkHostWindow&>(*window_->GetHostWindow());
  ASSERT_NE(gtk_widget_get_accessible(GTK_WIDGET(native.NativeWindow())), nullptr);

  // Every object's state changes, as the accessibility bridge hears them: "name state on|off".
  std::vector<std::string> heard;
  // An emission hook sees every state-change of any AtkObject, including objects this test never
  // referenced.
  const guint signal = g_signal_lookup("state-change", ATK_TYPE_OBJECT);
  const gulong hook = g_signal_add_emission_hook(
      signal, 0,
      [](GSignalInvocationHint*, guint, const GValue* values, gpointer data) -> gboolean {
        // values[0] is the emitting object, values[1] the state name and values[2] whether the
        // state turned on; an object without a name logs as an empty string.
        const char* name = atk_object_get_name(ATK_OBJECT(g_value_get_object(&values[0])));
        static_cast<std::vector<std::string>*>(data)->push_back(
            std::string(name ? name : "") + " " + g_value_get_string(&values[1]) +
            (g_value_get_boolean(&values[2]) ? " on" : " off"));
        // TRUE keeps the hook installed for later emissions.
        return TRUE;
      },
      &heard, nullptr);
  // The hook goes before any check ends the test: it writes to this frame.
  const unsigned long xid = XidOf(native);
  // Waits for the X server to report the window mapped, because focusing an unmapped window fails.
  const bool mapped = PumpUntil(*host_, [&] { return ReadXWindow(xid).mapped; });
  // --sync makes xdotool wait until the focus has moved; xdotool is not run at all if the window
  // never mapped.
  const bool focused = mapped && RunTool({"xdotool", "windowfocus", "--sync", std::to_string(xid)});
  // The result is ignored; the Contains check below reports a missing line.
  PumpUntil(*host_, [&] { return std::find(heard.begin(), heard.end(), "OK focused on") != heard.end(); });
  g_signal_remove_emission_hook(signal, hook);
  ASSERT_TRUE(mapped && focused) << "the window was not shown or did not take the keyboard";
  EXPECT_THAT(heard, testing::Contains("OK focused on"));
}

void Tab(uitest::TestWindow& window) {
  // One Tab with no modifiers. From a fresh window the first Tab focuses Btn and the second
  // BtnCorner, as the Focus and FocusMoves cases expect.
  window.GetCore()->OnKey(ui::kKeyTab, 0);
}

// Every object of the window, the combo's list and items among them, as a window that takes no input
// (its modal dialog runs) tells them.
std::vector<std::string> AllDisabled() {
  // Builds 24 lines: enabled and sensitive off for each of the 9 children, and for the combo's
  // list and its two items.
  std::vector<std::string> lines;
  for (const Child& child : kChildren) {
    for (const char* state : {"enabled", "sensitive"})
      lines.push_back(std::string(child.control) + " state " + state + " off");
  }
  // These names rely on the two items the parameterized test adds to Versions.
  for (const char* who : {"Versions.0", "Versions.0.0", "Versions.0.1"}) {
    for (const char* state : {"enabled", "sensitive"})
      lines.push_back(std::string(who) + " state " + state + " off");
  }
  return lines;
}

// Each case gets a fresh fixture and the same window with two combo items; the last argument names
// each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Changes, GtkAccessibleSignalsTest,
    testing::Values(
        ChangeCase{"Name",
                   [](uitest::TestWindow& w) { w.FindControl("PageText")->SetText("other"); },
                   {"PageText property accessible-name"}},
        ChangeCase{"Tooltip",
                   [](uitest::TestWindow& w) { w.FindControl("Nine")->SetAttribute("tooltip", "九"); },
                   {"Nine property accessible-name"}},
        ChangeCase{"Disabled",
                   [](uitest::TestWindow& w) { w.FindControl("Btn")->SetEnabled(false); },
                   {"Btn state enabled off", "Btn state sensitive off"}},
        ChangeCase{
            "Opened",
            [](uitest::TestWindow& w) { w.FindControl<ui::CComboUI>("Versions")->OpenDropBox(); },
            {"Versions state expanded on", "Versions.0 state visible on", "Versions.0 state showing on",
             "Versions.0.0 state visible on", "Versions.0.0 state showing on",
             "Versions.0.1 state visible on", "Versions.0.1 state showing on"}},
        ChangeCase{"Selected",
                   [](uitest::TestWindow& w) { w.FindControl<ui::CComboUI>("Versions")->SelectItem(1); },
                   {"Versions.0.1 state selected on", "Versions property accessible-name",
                    "Versions.0 selection-changed", "Versions selection-changed"}},
        ChangeCase{
            "SelectedAgain",
            [](uitest::TestWindow& w) {
              // Selecting 1 then 0 logs both changes in full. The combo's name changes with each
              // choice, so accessible-name appears twice, and item 1's selected state turns off
              // before item 0's turns on.
              w.FindControl<ui::CComboUI>("Versions")->SelectItem(1);
              w.FindControl<ui::CComboUI>("Versions")->SelectItem(0);
            },
            {"Versions.0.1 state selected on", "Versions property accessible-name",
             "Versions.0 selection-changed", "Versions selection-changed", "Versions.0.1 state selected off",
             "Versions.0.0 state selected on", "Versions property accessible-name",
             "Versions.0 selection-changed", "Versions selection-changed"}},
        // In the open list the focus and the selection follow the highlight; the combo has the focus
        // before and after.
        ChangeCase{
            "Arrows",
            [](uitest::TestWindow& w) {
              // The first Down highlights item 0: it becomes selected and takes the focus from the
              // combo. The second Down moves both the selection and the focus to item 1.
              w.SetFocus(w.FindControl("Versions"));
              w.FindControl<ui::CComboUI>("Versions")->OpenDropBox();
              w.GetCore()->OnKey(ui::kKeyDown, 0);
              w.GetCore()->OnKey(ui::kKeyDown, 0);
            },
            {"Versions state focused on", "Versions state expanded on", "Versions.0 state visible on",
             "Versions.0 state showing on", "Versions.0.0 state visible on", "Versions.0.0 state showing on",
             "Versions.0.1 state visible on", "Versions.0.1 state showing on",
             "Versions.0.0 state selected on", "Versions.0 selection-changed", "Versions selection-changed",
             "Versions.0.0 state focused on", "Versions state focused off", "Versions.0.0 state selected off",
             "Versions.0.1 state selected on", "Versions.0 selection-changed", "Versions selection-changed",
             "Versions.0.0 state focused off", "Versions.0.1 state focused on"}},
        ChangeCase{"ArrowsAndClosed",
                   [](uitest::TestWindow& w) {
                     // Alt+Up after one Down closes the list. Every state the opening turned on
                     // turns off, item 0 is unselected and unfocused, and the focus goes back to
                     // the combo.
                     w.SetFocus(w.FindControl("Versions"));
                     w.FindControl<ui::CComboUI>("Versions")->OpenDropBox();
                     w.GetCore()->OnKey(ui::kKeyDown, 0);
                     w.GetCore()->OnKey(ui::kKeyUp, ui::kModAlt);
                   },
                   {"Versions state focused on",       "Versions state expanded on",
                    "Versions.0 state visible on",     "Versions.0 state showing on",
                    "Versions.0.0 state visible on",   "Versions.0.0 state showing on",
                    "Versions.0.1 state visible on",   "Versions.0.1 state showing on",
                    "Versions.0.0 state selected on",  "Versions.0 selection-changed",
                    "Versions selection-changed",      "Versions.0.0 state focused on",
                    "Versions state focused off",      "Versions state expanded off",
                    "Versions.0 state visible off",    "Versions.0 state showing off",
                    "Versions.0.0 state visible off",  "Versions.0.0 state showing off",
                    "Versions.0.1 state visible off",  "Versions.0.1 state showing off",
                    "Versions.0.0 state selected off", "Versions.0 selection-changed",
                    "Versions selection-changed",      "Versions.0.0 state focused off",
                    "Versions state focused on"}},
        ChangeCase{"Focus", Tab, {"Btn state focused on"}},
        ChangeCase{"Insensitive", [](uitest::TestWindow& w) { w.GetCore()->SetSensitive(false); },
                   AllDisabled()},
        ChangeCase{"FocusMoves",
                   [](uitest::TestWindow& w) {
                     Tab(w);
                     Tab(w);
                   },
                   {"Btn state focused on", "Btn state focused off", "BtnCorner state focused on"}},
        ChangeCase{"Value",
                   [](uitest::TestWindow& w) { w.FindControl<ui::CProgressUI>("Bar")->SetValue(42); },
                   {"Bar property accessible-value", "Bar value 42"}},
        // An announcement is a notification at the end of the window that shows, again for each one.
        ChangeCase{"Announced",
                   [](uitest::TestWindow& w) { w.Announce("下载完成"); },
                   {"window add 9 new", "new state showing on"}},
        ChangeCase{"AnnouncedAgain",
                   [](uitest::TestWindow& w) {
                     // The second text renames the notification, while the third, equal to it,
                     // changes no name. Every announcement, repeats included, emits showing on
                     // again, giving one add and three showing lines.
                     w.Announce("下载完成");
                     w.Announce("解压完成");
                     w.Announce("解压完成");
                   },
                   {"window add 9 new", "new state showing on", "new property accessible-name",
                    "new state showing on", "new state showing on"}},
        ChangeCase{"Hidden",
                   [](uitest::TestWindow& w) { w.FindControl("Page")->SetVisible(false); },
                   {"window remove 4 PageText", "window remove 5 PageCorner", "window remove 6 Bar",
                    "PageText state defunct on", "PageCorner state defunct on", "Bar state defunct on"}},
        ChangeCase{"Added",
                   [](uitest::TestWindow& w) {
                     // The new button enters the window's accessible children at index 4, in
                     // layout order, and only the add is logged.
                     auto* row = new ui::CButtonUI;
                     row->SetAttribute("text", "row");
                     w.FindControl<ui::CVerticalLayoutUI>("List")->Add(row);
                   },
                   {"window add 4 new"}},
        ChangeCase{"AddedFocused",
                   [](uitest::TestWindow& w) {
                     auto* row = new ui::CButtonUI;
                     row->SetAttribute("text", "row");
                     w.FindControl<ui::CVerticalLayoutUI>("List")->Add(row);
                     // Since OnAdd watched the new object, its focus logs under the name "new".
                     w.SetFocus(row);
                   },
                   {"window add 4 new", "new state focused on"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace uigtk
