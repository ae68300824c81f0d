// The main window's accessible tree on the headless host: what a screen reader is told on the pages,
// and its actions doing what clicks do.

#include <algorithm>
#include <string>
#include <vector>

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
  EXPECT_EQ(Outline(), (Lines{"push button 最小化", "push button 关闭", "image 游戏图片", "link 热门游戏 1",
                              "combo box 选择游戏版本", "push button 安装游戏"}));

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

}  // namespace
}  // namespace wizardtest
