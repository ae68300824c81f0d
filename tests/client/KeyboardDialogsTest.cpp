// The keyboard in the main window's start page and in the dialogs: key sequences against the effects a
// click has.

#include <string>
#include <vector>

#include "Dialogs.h"
#include "WizardFixture.h"
#include "ui/WindowCore.h"

namespace wizardtest {
namespace {

using Names = std::vector<std::string>;

struct Press {
  unsigned keysym;
  unsigned modifiers = 0;
};

class KeyboardDialogsTest : public WizardTest {
 protected:
  static std::string FocusedIn(const ui::WindowImplBase& window) {
    const ui::CControlUI* c = window.GetCore()->FocusedControl();
    return c ? c->GetName() : "";
  }
  void Keys(const ui::WindowImplBase& window, const std::vector<Press>& keys) {
    for (const Press& key : keys) host_->Key(window, key.keysym, nullptr, key.modifiers);
  }
  // Tab round the window's chain once from where the focus is.
  Names Cycle(const ui::WindowImplBase& window) {
    Names names;
    for (int i = 0; i < 20; ++i) {
      host_->Key(window, ui::kKeyTab);
      if (!names.empty() && FocusedIn(window) == names.front()) break;
      names.push_back(FocusedIn(window));
    }
    return names;
  }
  bool Closed() {
    host_->PumpUntil([this] { return !window_->IsWindow(); }, 2000);
    return !window_->IsWindow();
  }
};

const Press kTab{ui::kKeyTab};
const Press kEnter{ui::kKeyReturn};
const Press kSpace{ui::kKeySpace};
const Press kEscape{ui::kKeyEscape};
const Press kAltF4{ui::kKeyF4, ui::kModAlt};

// The close dialog opened by the keyboard on the main window (a key on its close button, or Alt+F4), then
// keys in the dialog, which opens with the focus on Cancel; a dialog still open after them is cancelled by
// a click.
TEST_F(KeyboardDialogsTest, TheCloseDialogByKeyboard) {
  struct Case {
    const char* what;
    Press open;  // kAltF4, else pressed on the main window's close button
    std::vector<Press> dialogKeys;
    bool quits;
    bool staysOpen;
  };
  const Case cases[] = {
      {"Enter on its close button", kEnter, {kTab, kEnter}, false, false},
      {"Space on Cancel", kSpace, {kTab, kTab, kTab, kSpace}, false, false},
      {"Alt+F4 on the dialog", kEnter, {kAltF4}, false, false},
      {"Escape in the dialog", kAltF4, {kEscape, kTab, kEscape}, false, true},
      {"Enter on Cancel, where the focus starts", kAltF4, {kEnter}, false, false},
      {"Shift+Tab from Cancel round to its close button",
       kAltF4,
       {{ui::kKeyLeftTab, ui::kModShift}, {ui::kKeyLeftTab, ui::kModShift}, kEnter},
       false,
       false},
      {"Enter on OK", kEnter, {kTab, kTab, kEnter}, true, false},
  };
  OpenWizard(Catalogue(1, 0));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool open = false;
    host_->At(100, [&] {
      ASSERT_NE(g_closeDialog, nullptr);
      Keys(*g_closeDialog, c.dialogKeys);
    });
    // A dialog's close is posted: it has gone by the next moment, or it stays.
    host_->At(200, [&] {
      open = g_closeDialog != nullptr;
      if (open) host_->Click(*g_closeDialog, "ButtonCancel");
    });
    if (c.open.keysym != ui::kKeyF4) {
      for (int i = 0; i < 10 && FocusedIn(*window_) != "ButtonClose"; ++i) host_->Key(*window_, ui::kKeyTab);
    }
    Keys(*window_, {c.open});
    // The second moment comes after the dialog when its keys closed it.
    host_->Advance(200);
    if (c.quits) {
      EXPECT_TRUE(Closed());
      return;
    }
    EXPECT_EQ(open, c.staysOpen);
    EXPECT_TRUE(window_->IsWindow());
    EXPECT_EQ(g_closeDialog, nullptr);
  }
  FAIL() << "no case quit";
}

TEST_F(KeyboardDialogsTest, EachDialogsFocusOrderFollowsItsLayout) {
  OpenWizard(Catalogue(1, 0));
  Names closeChain, serviceChain;
  host_->At(100, [&] {
    closeChain = Cycle(*g_closeDialog);
    host_->Click(*g_closeDialog, "ButtonCancel");
  });
  Click("ButtonClose");
  EXPECT_EQ(closeChain, (Names{"ButtonClose", "ButtonOK", "ButtonCancel"}));

  Names couponChain;
  host_->At(100, [&] {
    serviceChain = Cycle(*g_serviceDialog);
    host_->Click(*g_serviceDialog, "ButtonOK");
  });
  ShowModalDialog(window_.get(), g_serviceDialog, std::string("客服"));
  EXPECT_EQ(serviceChain, (Names{"ButtonClose", "ButtonOK"}));
  host_->At(100, [&] {
    couponChain = Cycle(*g_couponDialog);
    host_->Click(*g_couponDialog, "ButtonClose");
  });
  ShowModalDialog(window_.get(), g_couponDialog, std::string("立减"));
  EXPECT_EQ(couponChain, (Names{"ButtonClose", "ButtonOK"}));
}

// The start button by Enter; the initialisation page has nothing of its own to focus, so the focus waits
// nowhere (not on the title buttons) until the payment page shows the way back.
TEST_F(KeyboardDialogsTest, TheFocusOrderOfTheInitialisationAndPaymentPages) {
  OpenWizard(Catalogue(1, 0, 1));
  server_.Answer("/v1/cv", support::Reply::Json(PaymentAnswer("ORD-1", "pay:1")));
  for (int i = 0; i < 10 && FocusedIn(*window_) != "ButtonInit"; ++i) host_->Key(*window_, ui::kKeyTab);
  host_->Key(*window_, ui::kKeyReturn);
  SettleRequests("/v1/cv", 1);
  ASSERT_EQ(g_currentPage, PAGE_VERSION);
  EXPECT_EQ(FocusedIn(*window_), "") << "nothing new to focus: nowhere";

  FinishInitialisation();
  ASSERT_EQ(g_currentPage, PAGE_PAYMENT);
  EXPECT_EQ(FocusedIn(*window_), "ButtonBack");
  EXPECT_EQ(Cycle(*window_), (Names{"ButtonService", "ButtonMin", "ButtonClose", "ButtonBack"}));
  host_->Key(*window_, ui::kKeyLeftTab, nullptr, ui::kModShift);
  ASSERT_EQ(FocusedIn(*window_), "ButtonBack");
  host_->Key(*window_, ui::kKeySpace);
  EXPECT_EQ(g_currentPage, PAGE_START) << "Space on the way back";
}

// Hot-list rows are links in the chain after the page's own controls; Enter opens one as a click does.
// Escape changes nothing.
TEST_F(KeyboardDialogsTest, HotListRowsTakeTheFocusAndEscapeChangesNothing) {
  OpenWizard(Catalogue(2, 2, 1));
  EXPECT_EQ(FocusedIn(*window_), "ComboVersionList") << "the player starts at the version box";
  const Names chain = Cycle(*window_);
  EXPECT_EQ(chain,
            (Names{"ButtonInit", "ButtonHot", "ButtonHot", "ButtonMin", "ButtonClose", "ComboVersionList"}));
  // The cycle ended back on the start button; the hot list follows it.
  host_->Key(*window_, ui::kKeyTab);
  host_->Key(*window_, ui::kKeyReturn);
  EXPECT_EQ(openedLinks_, Names{"https://hot.example/1"});

  for (int i = 0; i < 5; ++i) host_->Key(*window_, ui::kKeyTab);
  ASSERT_EQ(FocusedIn(*window_), "ButtonInit");
  bool consumed = false;
  host_->Key(*window_, ui::kKeyEscape, &consumed);
  EXPECT_TRUE(consumed);
  host_->Advance(500);
  EXPECT_EQ(FocusedIn(*window_), "ButtonInit");
  EXPECT_EQ(g_currentPage, PAGE_START);
  EXPECT_TRUE(server_.RequestsTo("/v1/cv").empty());
  EXPECT_EQ(openedLinks_.size(), 1u);
}

}  // namespace
}  // namespace wizardtest
