/*
 * Drives the toolkit's layout windows end to end on the GTK host: each case loads a small layout
 * and two solid button images from an in-memory zip, opens a centred TestWindow, then checks what
 * reaches the screen, real pointer and key input sent through xdotool, modal loops and the ATK
 * objects the window exposes. SetUp installs a fresh GtkHost as the global host before the
 * resources are set, and TearDown clears it, so every case starts with its own host. Cases wait on
 * the host's loop with PumpUntil and read results from the window's recorded notifications and
 * message counts.
 */
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <memory>
#include <string>
#include <vector>

#include "DisplayTools.h"
#include "TestSkin.h"
#include "ui/Resources.h"
#include "ui/WindowMessages.h"
#include "ui/controls/ControlUI.h"
#include "ui/gtk/GtkHostWindow.h"

namespace uigtk {
namespace {

// kBack is the root container's bkcolor in the layout; kGoNormal and kGoHot fill the button's
// normal and hot images, so one sampled screen pixel tells which image the button shows.
constexpr std::uint32_t kBack = 0xff3060a0;
constexpr std::uint32_t kGoNormal = 0xffc04000;
constexpr std::uint32_t kGoHot = 0xff40c000;

// A small window: a coloured background, a caption band and one button with normal and hot images.
constexpr const char* kLayout = R"(<Window size="300,200" caption="0,0,0,30">
  <Container name="Root" bkcolor="0xff3060a0">
    <Button name="Go" pos="50,80,100,40" float="true" normalimage="go.png" hotimage="gohot.png" pushedimage="gohot.png" />
  </Container>
</Window>)";

// Screen pixels compare as 0xRRGGBB, so the alpha byte is dropped: kGoHot 0xff40c000 becomes
// 0x40c000.
std::int64_t Rgb(std::uint32_t argb) {
  return argb & 0xffffff;
}

class GtkWindowEndToEndTest : public testing::Test {
 protected:
  // The host must be the global one before any window is created; host_ is a non-owning pointer
  // that stays valid only until TearDown replaces the global host with null.
  void SetUp() override {
    auto host = std::make_unique<ui::GtkHost>();
    host_ = host.get();
    ui::SetHost(std::move(host));
    const std::string zip = uitest::MakeZip({{"E2E.xml", kLayout},
                                             {"go.png", uitest::SolidPng(100, 40, kGoNormal)},
                                             {"gohot.png", uitest::SolidPng(100, 40, kGoHot)}});
    ui::SetResourceZip(zip.data(), zip.size());
  }
  void TearDown() override { ui::SetHost(nullptr); }

  // A failed Create is only an EXPECT, so the case goes on and fails at later steps; the window is
  // owned by the caller.
  std::unique_ptr<uitest::TestWindow> Open(uitest::TestWindow* owner = nullptr) {
    auto window = std::make_unique<uitest::TestWindow>("E2E.xml");
    EXPECT_TRUE(window->Create(owner, "E2E"));
    window->CenterWindow();
    return window;
  }

  // Coordinates are relative to the window's X id; --sync makes xdotool wait until the pointer is
  // there, so the press lands at that point and not on its way.
  void Click(ui::HostWindow& native, int x, int y) {
    const auto xid = XidOf(static_cast<ui::GtkHostWindow&>(native));
    EXPECT_TRUE(RunTool({"xdotool", "mousemove", "--sync", "--window", std::to_string(xid), std::to_string(x),
                         std::to_string(y), "click", "1"}));
  }

  // True once any recorded "click" notification has a sender whose name matches; notifications
  // without a sender are skipped.
  static bool Clicked(const uitest::TestWindow& window, const std::string& name) {
    for (const auto& [type, sender] : window.notifications)
      if (type == "click" && sender && sender->GetName() == name) return true;
    return false;
  }

  ui::GtkHost* host_ = nullptr;
};

TEST_F(GtkWindowEndToEndTest, LayoutWindowOpensPaintsAndTakesAClick) {
  auto window = Open();
  ui::HostWindow* native = window->GetHostWindow();
  ASSERT_NE(native, nullptr);
  const ui::Rect work = native->WorkArea();
  const ui::Rect frame = native->Frame();
  EXPECT_EQ(frame.width, 300);
  EXPECT_EQ(frame.height, 200);
  // The layout's 300-unit width is centred in the work area: a work area at x 0 and 1920 wide
  // gives x 0 + (1920 - 300) / 2 = 810.
  EXPECT_EQ(frame.x, work.x + (work.width - 300) / 2);

  const auto shot = OutputDir() / "uigtk-e2e-window.png";
  // (100, 100) lies inside the button's rect 50..150 x 80..120, and (10, 10) lies in the caption
  // band outside it, where only the background shows.
  EXPECT_EQ(WaitForScreenPixel(*host_, shot, frame.x + 100, frame.y + 100, Rgb(kGoNormal)), Rgb(kGoNormal));
  EXPECT_EQ(PixelAt(shot, frame.x + 10, frame.y + 10), Rgb(kBack));

  // The click goes to the same window-relative point that was sampled, the middle of the button.
  Click(*native, 100, 100);
  ASSERT_TRUE(PumpUntil(*host_, [&] { return Clicked(*window, "Go"); }));
  // The pointer rests on the button: it shows its hot image.
  EXPECT_EQ(WaitForScreenPixel(*host_, shot, frame.x + 100, frame.y + 100, Rgb(kGoHot)), Rgb(kGoHot));

  // The window manager's close request reaches the window as the system close command, and the base
  // closes the window.
  SendCloseRequest(XidOf(static_cast<ui::GtkHostWindow&>(*native)));
  // The close request must arrive as exactly one system command and end in exactly one destroy.
  ASSERT_TRUE(PumpUntil(*host_, [&] { return !window->IsWindow(); }));
  EXPECT_EQ(window->Count(ui::kMsgSysCommand), 1);
  EXPECT_EQ(window->Count(ui::kMsgDestroy), 1);
}

TEST_F(GtkWindowEndToEndTest, ModalDialogDisablesItsOwnerUntilItCloses) {
  auto owner = Open();
  const ui::Rect ownerFrame = owner->GetHostWindow()->Frame();
  const auto shot = OutputDir() / "uigtk-e2e-modal.png";
  // The owner must have drawn before the dialog opens, so its button's place is known to be on
  // screen.
  ASSERT_EQ(WaitForScreenPixel(*host_, shot, ownerFrame.x + 100, ownerFrame.y + 100, Rgb(kGoNormal)),
            Rgb(kGoNormal));

  std::unique_ptr<uitest::TestWindow> dialog;
  bool ownerClickDropped = false;
  int dialogClicks = -1;
  // Runs inside the dialog's modal loop: clicks the disabled owner's button, then the dialog's, at the
  // same place in each window. The owner's click reaches neither: GTK hands a modal window the input of
  // the others.
  auto drive = [&] {
    ui::HostWindow* native = dialog->GetHostWindow();
    // The dialog is put 20 units right of the owner at its height, so the two buttons never
    // overlap and each click can hit only its own window.
    native->Move(ownerFrame.Right() + 20, ownerFrame.y);
    const ui::Rect frame{ownerFrame.Right() + 20, ownerFrame.y, 300, 200};
    // If the dialog never draws, drive returns without closing it: ownerClickDropped stays false,
    // dialogClicks stays -1, and the modal loop never ends, so the 20 s wait below fails.
    if (WaitForScreenPixel(*host_, shot, frame.x + 100, frame.y + 100, Rgb(kGoNormal)) != Rgb(kGoNormal))
      return;
    Click(*owner->GetHostWindow(), 100, 100);
    Click(*native, 100, 100);
    // Both clicks reach the process in order: once the dialog's has arrived, the owner's was handled.
    PumpUntil(*host_, [&] { return Clicked(*dialog, "Go"); });
    // After the dialog's click, Drain lets anything still queued be handled before the owner's
    // notifications are read.
    Drain();
    ownerClickDropped = !Clicked(*owner, "Go");
    // Counts every notification of the dialog, so 1 means its single click and nothing else.
    dialogClicks = static_cast<int>(dialog->notifications.size());
    // The code passed to Close becomes ShowModal's return value, read back below as result.
    dialog->Close(5);
  };
  std::uintptr_t result = 0;
  bool modalReturned = false;
  // The dialog is opened and run from a posted task, so its nested modal loop runs inside the
  // PumpUntil below; drive is posted from within that task, so it runs in the modal loop once the
  // dialog exists.
  host_->Post([&] {
    dialog = Open(owner.get());
    host_->Post(drive);
    result = dialog->ShowModal();
    modalReturned = true;
  });
  ASSERT_TRUE(PumpUntil(
      *host_, [&] { return modalReturned; }, 20000));
  EXPECT_TRUE(ownerClickDropped);
  EXPECT_EQ(dialogClicks, 1);
  EXPECT_EQ(result, 5u);
  EXPECT_FALSE(dialog->IsWindow());
  ASSERT_TRUE(owner->IsWindow());

  // Enabled again once the dialog has gone.
  Click(*owner->GetHostWindow(), 100, 100);
  EXPECT_TRUE(PumpUntil(*host_, [&] { return Clicked(*owner, "Go"); }));
}

// A dialog run modally is, to ATK, a modal dialog named and described as it asks, with the focus where it
// put it; its title and its owner's object stay GTK's.
TEST_F(GtkWindowEndToEndTest, AModalDialogsAtkObjectIsAModalDialogWithItsNameAndFocus) {
  auto owner = Open();
  std::unique_ptr<uitest::TestWindow> dialog;
  bool checked = false;
  // Runs inside the modal loop, while the dialog is shown and modal.
  auto check = [&] {
    GtkWindow* window = static_cast<ui::GtkHostWindow*>(dialog->GetHostWindow())->NativeWindow();
    EXPECT_TRUE(gtk_window_get_modal(window));
    EXPECT_STREQ(gtk_window_get_title(window), "E2E");
    AtkObject* atk = gtk_widget_get_accessible(GTK_WIDGET(window));
    EXPECT_EQ(atk_object_get_role(atk), ATK_ROLE_DIALOG);
    EXPECT_STREQ(atk_object_get_name(atk), "温馨提示");
    EXPECT_STREQ(atk_object_get_description(atk), "确定退出？");
    AtkStateSet* states = atk_object_ref_state_set(atk);
    EXPECT_TRUE(atk_state_set_contains_state(states, ATK_STATE_MODAL));
    g_object_unref(states);
    // Child 0 is the Go button, which was given the focus before ShowModal.
    AtkObject* go = atk_object_ref_accessible_child(atk, 0);
    ASSERT_NE(go, nullptr);
    states = atk_object_ref_state_set(go);
    EXPECT_TRUE(atk_state_set_contains_state(states, ATK_STATE_FOCUSED));
    g_object_unref(states);
    g_object_unref(go);

    std::vector<std::string> told;
    // The captureless lambda becomes a plain function pointer through unary +, so G_CALLBACK can
    // take it; told is the handler's data and is disconnected before it goes out of scope.
    g_signal_connect(atk, "property-change",
                     G_CALLBACK(+[](AtkObject*, AtkPropertyValues* values, gpointer log) {
                       static_cast<std::vector<std::string>*>(log)->push_back(values->property_name);
                     }),
                     &told);
    dialog->SetAccessibleName("联系客服", "客服QQ");
    g_signal_handlers_disconnect_by_data(atk, &told);
    // One call to SetAccessibleName must announce the name and then the description, in that
    // order.
    EXPECT_EQ(told, (std::vector<std::string>{"accessible-name", "accessible-description"}));
    EXPECT_STREQ(atk_object_get_name(atk), "联系客服");
    checked = true;
    dialog->Close(0);
  };
  host_->Post([&] {
    dialog = Open(owner.get());
    // Name, description and focus are set before ShowModal, so check sees them while the dialog
    // runs.
    dialog->SetAccessibleName("温馨提示", "确定退出？");
    dialog->SetFocus(dialog->FindControl("Go"));
    host_->Post(check);
    dialog->ShowModal();
  });
  // Waits both for check to have run and for Close(0) to have destroyed the dialog.
  ASSERT_TRUE(PumpUntil(*host_, [&] { return checked && !dialog->IsWindow(); }));

  AtkObject* ownerAtk = gtk_widget_get_accessible(
      GTK_WIDGET(static_cast<ui::GtkHostWindow*>(owner->GetHostWindow())->NativeWindow()));
  // The owner stays an ordinary top level: frame role, its title as name, and no modal state.
  EXPECT_EQ(atk_object_get_role(ownerAtk), ATK_ROLE_FRAME);
  EXPECT_STREQ(atk_object_get_name(ownerAtk), "E2E");
  AtkStateSet* states = atk_object_ref_state_set(ownerAtk);
  EXPECT_FALSE(atk_state_set_contains_state(states, ATK_STATE_MODAL));
  g_object_unref(states);
}

// Keys typed on the real window reach the toolkit: Tab focuses the button, Return presses it, Shift+Tab
// comes with its modifier.
TEST_F(GtkWindowEndToEndTest, TheKeyboardFocusesAndPressesTheButton) {
  auto window = Open();
  auto& native = static_cast<ui::GtkHostWindow&>(*window->GetHostWindow());
  const auto shot = OutputDir() / "uigtk-e2e-keys.png";
  const ui::Rect frame = native.Frame();
  ASSERT_EQ(WaitForScreenPixel(*host_, shot, frame.x + 100, frame.y + 100, Rgb(kGoNormal)), Rgb(kGoNormal));
  // windowfocus --sync waits for the window to hold the focus before the keys are typed, so none
  // of them goes to another window.
  EXPECT_TRUE(RunTool({"xdotool", "windowfocus", "--sync", std::to_string(XidOf(native)), "key", "Tab",
                       "Return", "shift+Tab", "space"}));
  // Exactly two notifications must arrive, one of them Go's click.
  ASSERT_TRUE(PumpUntil(*host_, [&] { return window->notifications.size() == 2; }));
  EXPECT_TRUE(Clicked(*window, "Go"));
  // The ring's dark edge where the button's image was.
  EXPECT_EQ(WaitForScreenPixel(*host_, shot, frame.x + 50, frame.y + 100, 0x1f1f1f), 0x1f1f1f);
}

// The window's ATK object holds one object per shown control, named by the layout, whose action clicks;
// changes reach ATK as signals, and a control that goes leaves a defunct object behind.
TEST_F(GtkWindowEndToEndTest, TheWindowsAtkObjectMirrorsTheControls) {
  auto window = Open();
  // The tooltip becomes the button's accessible name checked below.
  window->FindControl("Go")->SetAttribute("tooltip", "前进");
  auto& native = static_cast<ui::GtkHostWindow&>(*window->GetHostWindow());
  AtkObject* atk = gtk_widget_get_accessible(GTK_WIDGET(native.NativeWindow()));
  ASSERT_EQ(atk_object_get_n_accessible_children(atk), 1);
  AtkObject* go = atk_object_ref_accessible_child(atk, 0);
  ASSERT_NE(go, nullptr);
  EXPECT_EQ(atk_object_get_role(go), ATK_ROLE_PUSH_BUTTON);
  EXPECT_STREQ(atk_object_get_name(go), "前进");
  EXPECT_EQ(atk_object_get_parent(go), atk);
  AtkStateSet* states = atk_object_ref_state_set(go);
  EXPECT_TRUE(atk_state_set_contains_state(states, ATK_STATE_FOCUSABLE));
  EXPECT_TRUE(atk_state_set_contains_state(states, ATK_STATE_SHOWING));
  g_object_unref(states);
  gint x = 0, y = 0, width = 0, height = 0;
  atk_component_get_extents(ATK_COMPONENT(go), &x, &y, &width, &height, ATK_XY_WINDOW);
  const int gdkScale = gtk_widget_get_scale_factor(GTK_WIDGET(native.NativeWindow()));
  // ATK extents are in GTK units; multiplied by the widget's scale factor they must give the
  // layout's device-pixel rect, so at factor 2 the extents are 25, 40, 50, 20.
  EXPECT_EQ(ui::Rect({x * gdkScale, y * gdkScale, width * gdkScale, height * gdkScale}),
            ui::Rect({50, 80, 100, 40}));

  ASSERT_EQ(atk_action_get_n_actions(ATK_ACTION(go)), 1);
  EXPECT_STREQ(atk_action_get_name(ATK_ACTION(go), 0), "click");
  EXPECT_TRUE(atk_action_do_action(ATK_ACTION(go), 0));
  // The action only queues the click: nothing is recorded until the loop runs.
  EXPECT_TRUE(window->notifications.empty()) << "the click runs from the loop";
  ASSERT_TRUE(PumpUntil(*host_, [&] { return Clicked(*window, "Go"); }));

  int renamed = 0, removed = 0;
  g_signal_connect(go, "property-change::accessible-name",
                   G_CALLBACK(+[](AtkObject*, gpointer, gpointer count) { ++*static_cast<int*>(count); }),
                   &renamed);
  g_signal_connect(
      atk, "children-changed::remove",
      G_CALLBACK(+[](AtkObject*, guint, gpointer, gpointer count) { ++*static_cast<int*>(count); }),
      &removed);
  // The rename is announced synchronously: the count is 1 right after SetText, with no pumping.
  window->FindControl("Go")->SetText("走");
  EXPECT_EQ(renamed, 1);
  EXPECT_STREQ(atk_object_get_name(go), "走");
  window->FindControl("Go")->SetVisible(false);
  // Removal is announced only after the loop runs, so the case pumps for it.
  ASSERT_TRUE(PumpUntil(*host_, [&] { return removed == 1; }));
  EXPECT_EQ(atk_object_get_n_accessible_children(atk), 0);
  states = atk_object_ref_state_set(go);
  // The reference taken earlier keeps the old object alive, now marked defunct; it is released
  // afterwards.
  EXPECT_TRUE(atk_state_set_contains_state(states, ATK_STATE_DEFUNCT));
  g_object_unref(states);
  g_object_unref(go);
}

}  // namespace
}  // namespace uigtk
