// The window under load: a catalogue of 10,000 versions and 10,000 hot links, and a worker flooding it
// with progress while the close dialog runs. How long these take is measured by bench/scale; here they
// must work.

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "Dialogs.h"
#include "WizardFixture.h"
#include "ui/controls/ComboUI.h"
#include "ui/controls/ProgressUI.h"
#include "ui/controls/VerticalLayoutUI.h"

namespace wizardtest {
namespace {

constexpr int kEntries = 10000;

using ScaleTest = WizardTest;

// A press and a release at the centre of `rect`.
void ClickAt(ui::HeadlessHost& host, const CMainWindow& window, const ui::Rect& rect) {
  const int x = rect.x + rect.width / 2, y = rect.y + rect.height / 2;
  ASSERT_TRUE(host.MoveMouse(window, x, y));
  ASSERT_TRUE(host.Press(window, x, y));
  ASSERT_TRUE(host.Release(window, x, y));
}

TEST_F(ScaleTest, TenThousandVersionsAndHotLinksAreAllWithinReach) {
  OpenWizard(Catalogue(kEntries, kEntries, 1));
  ASSERT_TRUE(Shown("ButtonInit"));
  auto* combo = Control<ui::CComboUI>("ComboVersionList");
  auto* list = Control<ui::CVerticalLayoutUI>("VLayoutHotList");
  ASSERT_EQ(combo->GetCount(), kEntries);
  ASSERT_EQ(list->GetCount(), kEntries);
  EXPECT_TRUE(Visible("VLayoutHotList"));
  ASSERT_TRUE(host_->Render(*window_).has_value());

  // The hot list scrolls to its very end, where the last link opens.
  const ui::Rect box = list->GetPos();
  ASSERT_TRUE(host_->Wheel(*window_, box.x + box.width / 2, box.y + box.height / 2, -10 * kEntries));
  const ui::Rect last = list->GetItemAt(kEntries - 1)->GetPos();
  ASSERT_TRUE(box.Contains(last.x + last.width / 2, last.y + last.height / 2))
      << "the last link is out of view";
  ClickAt(*host_, *window_, last);
  EXPECT_EQ(openedLinks_, std::vector<std::string>{"https://hot.example/10000"});

  // The drop box opens over all the versions and scrolls to the last, which the install button asks for.
  Click("ComboVersionList");
  ASSERT_TRUE(combo->IsDropBoxOpen());
  ASSERT_TRUE(host_->Render(*window_).has_value());
  const ui::Rect comboBox = combo->GetPos();
  ASSERT_TRUE(host_->Wheel(*window_, comboBox.x + comboBox.width / 2, comboBox.y - 100, -10 * kEntries));
  ClickAt(*host_, *window_, combo->GetItemAt(kEntries - 1)->GetPos());
  EXPECT_FALSE(combo->IsDropBoxOpen());
  EXPECT_EQ(combo->GetCurSel(), kEntries - 1);

  server_.Answer("/v1/cv", support::Reply::Json(PaymentAnswer("ORD-1", "pay:1")));
  Click("ButtonInit");
  SettleRequests("/v1/cv", 1);
  EXPECT_NE(BodyOf("/v1/cv", 0).find("\"versionid\" : 10099"), std::string::npos) << BodyOf("/v1/cv", 0);
}

// A worker sends a download percentage every millisecond while the close dialog is open: the window
// keeps handling them behind the dialog, and the dialog still answers its button.
TEST_F(ScaleTest, AThousandProgressMessagesASecondBehindTheCloseDialog) {
  OpenWizard(Catalogue(1, 0));
  // The sender counts the messages the window has handled (each send returns only then) and, at the
  // thousandth, has the player answer the dialog: a task posted to the UI thread like any other.
  std::atomic<int> handled{0};
  std::atomic<bool> stop{false}, stopped{false};
  int handledBehindTheDialog = -1;
  const auto answerTheDialog = [&] {
    handledBehindTheDialog = handled;
    if (g_closeDialog != nullptr) {
      EXPECT_TRUE(host_->Click(*g_closeDialog, "ButtonCancel"));
    }
  };
  std::thread sender([&] {
    auto next = std::chrono::steady_clock::now();
    for (int i = 0; !stop; ++i) {
      const service::Percent percent{i % 101};
      if (service::SendToMainWindow<MSG_DOWNLOAD_PROGRESS>(percent) && ++handled == 1000) {
        host_->Post(answerTheDialog);
      }
      next += std::chrono::milliseconds(1);
      std::this_thread::sleep_until(next);
    }
    stopped = true;
  });

  // Nothing is handled until the click opens the dialog, whose loop then handles them until answered.
  Click("ButtonClose");
  EXPECT_GE(handledBehindTheDialog, 1000);
  EXPECT_EQ(g_closeDialog, nullptr);
  EXPECT_TRUE(window_->IsWindow());

  // The window goes on taking them after the dialog, and shows the last one sent.
  const int after = handled;
  EXPECT_TRUE(host_->PumpUntil([&] { return handled >= after + 100; }, 10000));
  // The sender may wait inside one last message, which the pumping handles.
  stop = true;
  while (!stopped) host_->PumpUntil([] { return false; }, 5);
  sender.join();
  const int lastPercent = (handled - 1) % 101;
  EXPECT_EQ(Control("TextDownloadProgress")->GetText(), "下载进度" + std::to_string(lastPercent) + "%");
}

}  // namespace
}  // namespace wizardtest
