// The catalogue on the main window: version combo, loading state, hot list and its links.

#include "WizardFixture.h"
#include "ui/controls/ButtonUI.h"
#include "ui/controls/ComboUI.h"
#include "ui/controls/LoadingUI.h"
#include "ui/controls/ScrollBarUI.h"
#include "ui/controls/VerticalLayoutUI.h"

namespace wizardtest {
namespace {

using CatalogueWindowTest = WizardTest;

TEST_F(CatalogueWindowTest, StartPageWaitsForTheCatalogue) {
  std::atomic<bool> answer{false};
  // The server holds the catalogue answer until `answer` is set, so the window can be inspected
  // while it waits.
  server_.Handle("/v1/all", HeldAnswer([&] { return answer.load(); }, Envelope(Catalogue(1, 0))));
  window_ = std::make_unique<CMainWindow>();
  ASSERT_TRUE(window_->Create(nullptr, wizardnames::kTitle));
  ASSERT_TRUE(server_.WaitForRequests("/v1/all", 1));
  EXPECT_EQ(g_currentPage, 1);
  EXPECT_TRUE(Visible("Page1"));
  EXPECT_FALSE(Shown("Page2"));
  EXPECT_FALSE(Control("ComboVersionList")->IsEnabled());
  EXPECT_TRUE(Shown("LoadingText"));
  EXPECT_TRUE(Control<ui::CLoadingUI>("Loading")->IsRunning());
  EXPECT_FALSE(Shown("ButtonInit"));
  EXPECT_FALSE(Shown("ButtonRefresh"));
  EXPECT_FALSE(Shown("ButtonBack"));
  EXPECT_FALSE(Shown("ButtonService"));
  EXPECT_FALSE(Shown("VLayoutHotList"));
  EXPECT_FALSE(Shown("Mask"));
  // The frame and the artwork come from game folder "1", as stems "a" and "b".
  EXPECT_EQ(Control("GameWindow")->GetBkImage(), "1\\a.png");
  EXPECT_EQ(Control("GameImage")->GetBkImage(), "1\\b.png");
  // Releasing the answer and letting the workers finish ends the loading state and brings up the
  // install button.
  answer = true;
  LetWorkersFinish();
  EXPECT_TRUE(Visible("ButtonInit"));
}

TEST_F(CatalogueWindowTest, VersionsFillTheComboAndOfferInstall) {
  OpenWizard(Catalogue(3, 0));
  auto* combo = Control<ui::CComboUI>("ComboVersionList");
  ASSERT_EQ(combo->GetCount(), 3);
  EXPECT_EQ(combo->GetCurSel(), 0);
  EXPECT_TRUE(combo->IsEnabled());
  EXPECT_EQ(combo->GetItemAt(1)->GetText(), "版本 2");
  // The third version's user data is expected to be "102".
  EXPECT_EQ(combo->GetItemAt(2)->GetUserData(), "102");
  EXPECT_FALSE(Shown("LoadingText"));
  EXPECT_FALSE(Shown("Loading"));
  EXPECT_FALSE(Control<ui::CLoadingUI>("Loading")->IsRunning());
  EXPECT_TRUE(Visible("ButtonInit"));
  EXPECT_FALSE(Shown("ButtonRefresh"));
  EXPECT_FALSE(Shown("VLayoutHotList"));
}

TEST_F(CatalogueWindowTest, FailedCatalogueOffersRefreshAndASecondOneReplacesTheFirst) {
  // The envelope's code here marks the answer as failed: refresh is offered and no versions are
  // listed, yet its two hot links still fill the list.
  OpenWizard(Envelope(Catalogue(0, 2, 1), "200"));
  EXPECT_TRUE(Visible("ButtonRefresh"));
  EXPECT_FALSE(Shown("ButtonInit"));
  EXPECT_EQ(Control<ui::CComboUI>("ComboVersionList")->GetCount(), 0);
  EXPECT_TRUE(Shown("VLayoutHotList"));
  EXPECT_EQ(Control<ui::CVerticalLayoutUI>("VLayoutHotList")->GetCount(), 2);

  server_.Answer("/v1/all", support::Reply::Json(Envelope(Catalogue(2, 0, 1), "500")));
  // The click puts the loading state back at once, before any answer arrives.
  Click("ButtonRefresh");
  EXPECT_TRUE(Shown("LoadingText"));
  EXPECT_TRUE(Control<ui::CLoadingUI>("Loading")->IsRunning());
  EXPECT_FALSE(Shown("ButtonRefresh"));
  SettleRequests("/v1/all", 2);
  // A failed answer is an empty catalogue: no versions, the hot list emptied and hidden.
  EXPECT_TRUE(Visible("ButtonRefresh"));
  // The earlier two links are gone, so a failed refresh replaces the list instead of keeping it.
  EXPECT_EQ(Control<ui::CVerticalLayoutUI>("VLayoutHotList")->GetCount(), 0);
  EXPECT_FALSE(Shown("VLayoutHotList"));

  // The default envelope succeeds; the counts of 1 version and 3 links show the new catalogue
  // replacing the old one.
  server_.Answer("/v1/all", support::Reply::Json(Envelope(Catalogue(1, 3, 1))));
  Click("ButtonRefresh");
  SettleRequests("/v1/all", 3);
  EXPECT_TRUE(Visible("ButtonInit"));
  EXPECT_EQ(Control<ui::CComboUI>("ComboVersionList")->GetCount(), 1);
  EXPECT_EQ(Control<ui::CVerticalLayoutUI>("VLayoutHotList")->GetCount(), 3);
}

TEST_F(CatalogueWindowTest, HotListHeightStopsAtElevenRows) {
  const struct {
    int links;
    int height;
    bool padded;
  } cases[] = {{1, 80, false}, {11, 400, false}, {12, 400, true}, {30, 400, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.links);
    OpenWizard(Catalogue(1, c.links, 1));
    auto* list = Control<ui::CVerticalLayoutUI>("VLayoutHotList");
    ASSERT_EQ(list->GetCount(), c.links);
    EXPECT_EQ(list->GetFixedHeight(), c.height);
    EXPECT_EQ(list->GetPos().height, c.height);
    EXPECT_TRUE(list->IsVisible());
    for (int i = 0; i < c.links; ++i) {
      ui::CControlUI* entry = list->GetItemAt(i);
      EXPECT_EQ(entry->GetName(), "ButtonHot");
      EXPECT_EQ(entry->GetPadding().left, c.padded ? 12 : 0);
    }
    // The service button sits at x 510 whenever the list shows, and at 710 when it does not (see
    // the later tests).
    EXPECT_EQ(Control("ButtonService")->GetPos().x, 510);
    // Unpublishing before reset lets the next case's OpenWizard start from no window.
    service::PublishMainWindow(nullptr);
    window_.reset();
  }
}

TEST_F(CatalogueWindowTest, HotListWaitsForItsPage) {
  // The list belongs to a later page, so it stays hidden on the start page and during
  // initialisation, and appears once page 4 is reached.
  OpenWizard(Catalogue(1, 2, 0, 4));
  EXPECT_FALSE(Shown("VLayoutHotList"));
  EXPECT_EQ(Control("ButtonService")->GetPos().x, 710);
  server_.Answer("/v1/cv", support::Reply::Json(FreeAnswer()));
  Click("ButtonInit");
  SettleRequests("/v1/cv", 1);
  EXPECT_FALSE(Shown("VLayoutHotList"));
  FinishInitialisation();
  EXPECT_EQ(g_currentPage, 4);
  EXPECT_TRUE(Shown("VLayoutHotList"));
  EXPECT_TRUE(Shown("ButtonService"));
  EXPECT_EQ(Control("ButtonService")->GetPos().x, 510);
}

TEST_F(CatalogueWindowTest, HotListOfPageTwoStaysOnceShown) {
  OpenWizard(Catalogue(1, 2, 0, 2));
  EXPECT_FALSE(Shown("VLayoutHotList"));
  server_.Answer("/v1/cv", support::Reply::Json(PaymentAnswer("O-1", "pay:1")));
  Click("ButtonInit");
  // This list appears as soon as install is clicked, then stays on the payment page and again
  // after going back to the start page.
  EXPECT_TRUE(Shown("VLayoutHotList"));
  SettleRequests("/v1/cv", 1);
  FinishInitialisation();
  EXPECT_EQ(g_currentPage, 3);
  EXPECT_TRUE(Shown("VLayoutHotList"));
  // No service button on the payment page without vip, even beside the list.
  EXPECT_FALSE(Shown("ButtonService"));
  Click("ButtonBack");
  EXPECT_EQ(g_currentPage, 1);
  EXPECT_TRUE(Shown("VLayoutHotList"));
}

TEST_F(CatalogueWindowTest, VipWithoutLinksKeepsTheListHiddenButOffersService) {
  // With no links the list never shows, and the service button keeps x 710, its place when no list
  // shows.
  OpenWizard(Catalogue(1, 0, 1, 1));
  EXPECT_FALSE(Shown("VLayoutHotList"));
  EXPECT_EQ(Control("ButtonService")->GetPos().x, 710);
  server_.Answer("/v1/cv", support::Reply::Json(PaymentAnswer("O-1", "pay:1")));
  Click("ButtonInit");
  SettleRequests("/v1/cv", 1);
  FinishInitialisation();
  EXPECT_EQ(g_currentPage, 3);
  EXPECT_TRUE(Shown("ButtonService"));
  EXPECT_EQ(Control("ButtonService")->GetPos().x, 710);
}

// Once the list is scrolled, entries under its 40-pixel header band and in its 8-pixel footer are clipped
// from view: a click there opens nothing, while an entry in view still opens.
TEST_F(CatalogueWindowTest, HotEntriesScrolledOutOfViewTakeNoClick) {
  // Thirty links overflow the eleven visible rows, so one wheel notch scrolls the list.
  OpenWizard(Catalogue(1, 30, 1));
  auto* list = Control<ui::CVerticalLayoutUI>("VLayoutHotList");
  const ui::Rect box = list->GetPos();
  const int x = box.x + box.width / 2;
  ASSERT_TRUE(host_->Wheel(*window_, x, box.y + 100, -1));
  ASSERT_GT(list->GetVerticalScrollBar()->GetScrollPos(), 0);
  const auto linkAt = [&](int y) {
    for (int i = 0; i < list->GetCount(); ++i) {
      if (list->GetItemAt(i)->GetPos().Contains(x, y)) return "https://hot.example/" + std::to_string(i + 1);
    }
    return std::string();
  };
  // box.y + 20 and + 39 lie in the 40-pixel header band, and Bottom() - 8 and - 1 in the 8-pixel
  // footer. An entry lies under each point, yet a click there opens nothing, while box.y + 40 is
  // the first row in view.
  for (const int y : {box.y + 20, box.y + 39, box.Bottom() - 8, box.Bottom() - 1}) {
    ASSERT_NE(linkAt(y), "") << "no entry lies under y " << y;
    ASSERT_TRUE(host_->Press(*window_, x, y));
    ASSERT_TRUE(host_->Release(*window_, x, y));
    EXPECT_TRUE(openedLinks_.empty()) << "y " << y;
  }
  const int inView = box.y + 40;
  ASSERT_TRUE(host_->Press(*window_, x, inView));
  ASSERT_TRUE(host_->Release(*window_, x, inView));
  EXPECT_EQ(openedLinks_, std::vector<std::string>{linkAt(inView)});
}

TEST_F(CatalogueWindowTest, HotLinksOpenOnlyWebAddresses) {
  Json::Value catalogue = Catalogue(1, 0, 1);
  // All four entries are listed and clicked, but only the https address is opened; the empty
  // string, the file URL and the bare path are not.
  for (const char* url : {"https://hot.example/a", "", "file:///etc/passwd", "/usr/bin/xterm"}) {
    Json::Value item;
    item["name"] = url;
    item["url"] = url;
    catalogue["hotlist"].append(item);
  }
  OpenWizard(catalogue);
  auto* list = Control<ui::CVerticalLayoutUI>("VLayoutHotList");
  ASSERT_EQ(list->GetCount(), 4);
  for (int i = 0; i < 4; ++i) {
    const ui::Rect pos = list->GetItemAt(i)->GetPos();
    ASSERT_TRUE(host_->Press(*window_, pos.x + pos.width / 2, pos.y + pos.height / 2));
    ASSERT_TRUE(host_->Release(*window_, pos.x + pos.width / 2, pos.y + pos.height / 2));
  }
  EXPECT_EQ(openedLinks_, std::vector<std::string>{"https://hot.example/a"});
}

}  // namespace
}  // namespace wizardtest
