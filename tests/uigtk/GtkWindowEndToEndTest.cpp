#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "DisplayTools.h"
#include "TestSkin.h"
#include "ui/Resources.h"
#include "ui/WindowMessages.h"
#include "ui/controls/ControlUI.h"

namespace uigtk {
namespace {

constexpr std::uint32_t kBack = 0xff3060a0;
constexpr std::uint32_t kGoNormal = 0xffc04000;
constexpr std::uint32_t kGoHot = 0xff40c000;

// A small window: a coloured background, a caption band and one button with normal and hot images.
constexpr const char* kLayout = R"(<Window size="300,200" caption="0,0,0,30">
  <Container name="Root" bkcolor="0xff3060a0">
    <Button name="Go" pos="50,80,100,40" float="true" normalimage="go.png" hotimage="gohot.png" pushedimage="gohot.png" />
  </Container>
</Window>)";

std::int64_t Rgb(std::uint32_t argb) {
  return argb & 0xffffff;
}

class GtkWindowEndToEndTest : public testing::Test {
 protected:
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

  std::unique_ptr<uitest::TestWindow> Open(uitest::TestWindow* owner = nullptr) {
    auto window = std::make_unique<uitest::TestWindow>("E2E.xml");
    EXPECT_TRUE(window->Create(owner, "E2E"));
    window->CenterWindow();
    return window;
  }

  void Click(ui::HostWindow& native, int x, int y) {
    const auto xid = XidOf(static_cast<ui::GtkHostWindow&>(native));
    EXPECT_TRUE(RunTool({"xdotool", "mousemove", "--sync", "--window", std::to_string(xid), std::to_string(x),
                         std::to_string(y), "click", "1"}));
  }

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
  EXPECT_EQ(frame.x, work.x + (work.width - 300) / 2);

  const auto shot = OutputDir() / "uigtk-e2e-window.png";
  EXPECT_EQ(WaitForScreenPixel(*host_, shot, frame.x + 100, frame.y + 100, Rgb(kGoNormal)), Rgb(kGoNormal));
  EXPECT_EQ(PixelAt(shot, frame.x + 10, frame.y + 10), Rgb(kBack));

  Click(*native, 100, 100);
  ASSERT_TRUE(PumpUntil(*host_, [&] { return Clicked(*window, "Go"); }));
  // The pointer rests on the button: it shows its hot image.
  EXPECT_EQ(WaitForScreenPixel(*host_, shot, frame.x + 100, frame.y + 100, Rgb(kGoHot)), Rgb(kGoHot));

  // The window manager's close request reaches the window as the system close command, and the base
  // closes the window.
  SendCloseRequest(XidOf(static_cast<ui::GtkHostWindow&>(*native)));
  ASSERT_TRUE(PumpUntil(*host_, [&] { return !window->IsWindow(); }));
  EXPECT_EQ(window->Count(ui::kMsgSysCommand), 1);
  EXPECT_EQ(window->Count(ui::kMsgDestroy), 1);
}

TEST_F(GtkWindowEndToEndTest, ModalDialogDisablesItsOwnerUntilItCloses) {
  auto owner = Open();
  const ui::Rect ownerFrame = owner->GetHostWindow()->Frame();
  const auto shot = OutputDir() / "uigtk-e2e-modal.png";
  ASSERT_EQ(WaitForScreenPixel(*host_, shot, ownerFrame.x + 100, ownerFrame.y + 100, Rgb(kGoNormal)),
            Rgb(kGoNormal));

  std::unique_ptr<uitest::TestWindow> dialog;
  bool ownerClickDropped = false;
  // Runs inside the dialog's modal loop: clicks the disabled owner's button, then the dialog's.
  auto drive = [&] {
    ui::HostWindow* native = dialog->GetHostWindow();
    native->Move(ownerFrame.Right() + 20, ownerFrame.y);
    const ui::Rect frame{ownerFrame.Right() + 20, ownerFrame.y, 300, 200};
    if (WaitForScreenPixel(*host_, shot, frame.x + 100, frame.y + 100, Rgb(kGoNormal)) != Rgb(kGoNormal))
      return;
    Click(*owner->GetHostWindow(), 100, 100);
    Click(*native, 100, 100);
    // Both clicks reach the process in order: once the dialog's has arrived, the owner's was handled.
    PumpUntil(*host_, [&] { return Clicked(*dialog, "Go"); });
    ownerClickDropped = !Clicked(*owner, "Go");
  };
  std::uintptr_t result = 0;
  bool modalReturned = false;
  host_->Post([&] {
    dialog = Open(owner.get());
    dialog->onNotify = [&](ui::TNotifyUI& msg) {
      if (msg.sType == "click") dialog->Close(5);
    };
    host_->Post(drive);
    result = dialog->ShowModal();
    modalReturned = true;
  });
  ASSERT_TRUE(PumpUntil(
      *host_, [&] { return modalReturned; }, 20000));
  EXPECT_TRUE(ownerClickDropped);
  EXPECT_EQ(result, 5u);
  EXPECT_FALSE(dialog->IsWindow());
  ASSERT_TRUE(owner->IsWindow());

  // Enabled again once the dialog has gone.
  Click(*owner->GetHostWindow(), 100, 100);
  EXPECT_TRUE(PumpUntil(*host_, [&] { return Clicked(*owner, "Go"); }));
}

}  // namespace
}  // namespace uigtk
