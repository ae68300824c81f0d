// The main window's accessible tree on the headless host: what a screen reader is told on the pages,
// and its actions doing what clicks do.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "Dialogs.h"
#include "WizardFixture.h"
#include "ui/WindowCore.h"

namespace wizardtest {
namespace {

using Lines = std::vector<std::string>;

class AccessibleWindowTest : public WizardTest {
 protected:
  // "role name" of every shown node below the window, depth first, and the nodes that take an action
  // without a name.
  void Walk(const ui::AccessibleNode& node, Lines& lines, Lines& unnamed) {
    for (const ui::AccessibleNode& child : node.children) {
      if (!child.states.showing) continue;
      lines.push_back(std::string(ui::AccessibleRoleName(child.role)) + " " + child.name);
      if (child.hasAction && child.name.empty()) unnamed.push_back(lines.back());
      Walk(child, lines, unnamed);
    }
  }
  Lines Outline() {
    Lines lines, unnamed;
    Walk(window_->GetCore()->OnAccessibleTree(), lines, unnamed);
    EXPECT_EQ(unnamed, Lines{}) << "every control that takes a click has a name";
    return lines;
  }
  std::uintptr_t Named(const std::string& name) {
    for (const ui::AccessibleNode& node : window_->GetCore()->OnAccessibleTree().children) {
      if (node.name == name && node.states.showing) return node.id;
    }
    return 0;
  }
};

TEST_F(AccessibleWindowTest, PagesAreToldWithRolesAndNamesAndActionsDoWhatClicksDo) {
  OpenWizard(Catalogue(2, 1, 1));
  EXPECT_EQ(window_->GetCore()->OnAccessibleTree().role, ui::AccessibleRole::kFrame);
  EXPECT_EQ(Outline(), (Lines{"push button 最小化", "push button 关闭", "image 游戏图片", "panel 热门游戏",
                              "link 热门游戏 1", "combo box 选择游戏版本", "push button 安装游戏"}));

  server_.Answer("/v1/cv", support::Reply::Json(PaymentAnswer("ORD-1", "pay:1")));
  ASSERT_NE(Named("安装游戏"), 0u);
  EXPECT_TRUE(window_->GetCore()->OnAccessibleAction(Named("安装游戏")));
  SettleRequests("/v1/cv", 1);
  EXPECT_EQ(g_currentPage, PAGE_VERSION);
  const Lines initialising = Outline();
  EXPECT_NE(std::find(initialising.begin(), initialising.end(), "progress bar 初始化进度"),
            initialising.end());
  EXPECT_NE(std::find(initialising.begin(), initialising.end(), "label 初始化游戏 · · ·"),
            initialising.end());

  FinishInitialisation();
  ASSERT_EQ(g_currentPage, PAGE_PAYMENT);
  const Lines payment = Outline();
  EXPECT_NE(std::find(payment.begin(), payment.end(), "image 支付二维码"), payment.end());
  EXPECT_NE(std::find(payment.begin(), payment.end(), "push button 返回首页"), payment.end());

  EXPECT_TRUE(window_->GetCore()->OnAccessibleAction(Named("返回首页")));
  EXPECT_EQ(g_currentPage, PAGE_START);
}

// Nothing on the payment page takes the focus, so what it shows is spoken as it shows: the offer's lines
// and the code as the page (or a new offer) appears, and each result tile as it covers the code.
TEST_F(AccessibleWindowTest, ThePaymentPageAndEachOfItsResultsAreSpokenAsTheyShow) {
  OpenWizard(Catalogue(2, 0, 1));
  server_.Answer("/v1/cv", support::Reply::Json(PaymentAnswer("ORD-1", "pay:1")));
  Click("ButtonInit");
  SettleRequests("/v1/cv", 1);
  const std::vector<std::string>& spoken = host_->NativeOf(*window_)->Announcements();
  EXPECT_EQ(spoken, Lines{}) << "nothing before the page";
  FinishInitialisation();
  ASSERT_EQ(g_currentPage, PAGE_PAYMENT);
  EXPECT_EQ(spoken, Lines{"第一行\n第二行\n应付金额：30.00元\n第四行\n支付二维码"});

  // Each check's answer, and the tile it shows; a click on a tile that asks again brings a new offer.
  const struct {
    int res;
    const char* tile;
    const char* said;
  } results[] = {{3, "ButtonPayTimeout", "支付超时，点击刷新"},
                 {4, "ButtonPayFailure", "支付失败，点击重试"},
                 {2, "ButtonPaySuccess", "支付成功，马上跳转"}};
  std::size_t offers = 1;
  for (const auto& r : results) {
    SCOPED_TRACE(r.tile);
    server_.Answer("/v1/cp", support::Reply::Json(CheckAnswer(r.res)));
    NextPaymentPoll();
    ASSERT_TRUE(Shown(r.tile));
    EXPECT_EQ(spoken.back(), r.said);
    if (r.res == 2) break;
    server_.Answer("/v1/cv", support::Reply::Json(PaymentAnswer("ORD-2", "pay:2", "新订单")));
    Click(r.tile);
    SettleRequests("/v1/cv", ++offers);
    EXPECT_EQ(spoken.back(), "新订单\n第二行\n应付金额：30.00元\n第四行\n支付二维码");
  }
  EXPECT_EQ(spoken.size(), 6u) << "each once";
}

// Each dialog is told as a modal dialog named by the caption it draws (the wizard's title where the
// caption is part of its picture), its message as the description, with the focus on the button that
// keeps the wizard as it was; no focus ring shows, and its title stays its class name.
TEST_F(AccessibleWindowTest, EachDialogIsAModalDialogNamedByItsCaptionWithTheFocusOnItsSafeButton) {
  struct Case {
    const char* what;
    std::function<ui::WindowImplBase*()> dialog;
    std::function<void()> open;
    const char* windowClass;
    const char* name;
    const char* description;
    const char* focused;  // the control, and the name a screen reader says
    const char* spoken;
  };
  const Case cases[] = {
      {"close", [] { return g_closeDialog; }, [this] { Click("ButtonClose"); },
       wizardnames::kCloseDialog.windowClass, "温馨提示", "确定退出Vellicor-安装向导？", "ButtonCancel",
       "取消"},
      {"service", [] { return g_serviceDialog; },
       [this] { ShowModalDialog(window_.get(), g_serviceDialog, std::string("客服QQ：123456")); },
       wizardnames::kServiceDialog.windowClass, "联系客服", "客服QQ：123456", "ButtonOK", "确定"},
      {"coupon", [] { return g_couponDialog; },
       [this] { ShowModalDialog(window_.get(), g_couponDialog, std::string("立减10元")); },
       wizardnames::kCouponDialog.windowClass, wizardnames::kTitle, "立减10元", "ButtonOK", "领取优惠券"},
  };
  OpenWizard(Catalogue(1, 0));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui::AccessibleNode tree;
    std::string focused, title;
    bool ring = true;
    host_->At(100, [&] {
      ui::WindowImplBase* dialog = c.dialog();
      ASSERT_NE(dialog, nullptr);
      tree = dialog->GetCore()->OnAccessibleTree();
      const ui::CControlUI* control = dialog->GetCore()->FocusedControl();
      focused = control ? control->GetName() : "";
      ring = dialog->GetCore()->FocusRingShown();
      title = host_->NativeOf(*dialog)->Params().title;
      dialog->Close(0);
    });
    c.open();
    EXPECT_EQ(tree.role, ui::AccessibleRole::kDialog);
    EXPECT_TRUE(tree.states.modal);
    EXPECT_EQ(tree.name, c.name);
    EXPECT_EQ(tree.description, c.description);
    EXPECT_EQ(focused, c.focused);
    Lines focusedNodes;
    for (const ui::AccessibleNode& node : tree.children) {
      if (node.states.focused)
        focusedNodes.push_back(std::string(ui::AccessibleRoleName(node.role)) + " " + node.name);
    }
    EXPECT_EQ(focusedNodes, Lines{std::string("push button ") + c.spoken});
    EXPECT_FALSE(ring);
    EXPECT_EQ(title, c.windowClass);
  }
  const ui::AccessibleNode main = window_->GetCore()->OnAccessibleTree();
  EXPECT_EQ(main.name, wizardnames::kTitle);
  EXPECT_FALSE(main.states.modal);
}

}  // namespace
}  // namespace wizardtest
