// The images a control tree lists for its next paint: those of shown controls in their present state.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/controls/ButtonUI.h"
#include "ui/controls/ComboUI.h"
#include "ui/controls/ContainerUI.h"
#include "ui/controls/EditUI.h"
#include "ui/controls/ProgressUI.h"

namespace {

// Creates the control with new, applies each attribute in list order, adds it to parent, and
// returns it so the caller can still hide it, disable it or set its value once it is in the tree.
template <class Control>
Control* AddTo(ui::CContainerUI& parent,
               std::initializer_list<std::pair<const char*, const char*>> attributes) {
  auto* control = new Control;
  for (const auto& [name, value] : attributes) control->SetAttribute(name, value);
  parent.Add(control);
  return control;
}

TEST(ShownImages, OnlyShownControlsListTheImagesOfTheirPresentState) {
  ui::CContainerUI root;
  root.SetAttribute("bkimage", "root.png");
  // The backslash in the normal image comes back listed as "button/normal.png", and the hot image
  // is left out because the button is not hot.
  AddTo<ui::CButtonUI>(root, {{"normalimage", "button\\normal.png"}, {"hotimage", "button/hot.png"}});
  AddTo<ui::CButtonUI>(root, {{"normalimage", "hidden.png"}})->SetVisible(false);
  auto* disabled = AddTo<ui::CButtonUI>(
      root,
      {{"bkimage", "disabled/bk.png"}, {"normalimage", "disabled/normal.png"}, {"disabledimage", "off.png"}});
  // Disabled, this button lists its background and its disabled image, but not its normal image.
  disabled->SetEnabled(false);
  auto* hiddenPage = AddTo<ui::CContainerUI>(root, {{"bkimage", "page2.png"}});
  AddTo<ui::CButtonUI>(*hiddenPage, {{"normalimage", "page2/button.png"}});
  // The page is hidden after its child was added, and the child is never listed even though it is
  // itself visible.
  hiddenPage->SetVisible(false);
  auto* page = AddTo<ui::CContainerUI>(root, {});
  // At its starting value this bar lists no fore image; the next bar, set to 50, lists its own.
  AddTo<ui::CProgressUI>(*page, {{"foreimage", "empty/fore.png"}});
  AddTo<ui::CProgressUI>(*page, {{"foreimage", "half/fore.png"}})->SetValue(50);
  AddTo<ui::CEditUI>(*page, {{"normalimage", "edit.png"}, {"focusedimage", "edit-focused.png"}});
  // Only the normal image is listed: the pushed image is not the present state, and the drop box's
  // image is not listed while the box is closed.
  AddTo<ui::CComboUI>(*page, {{"normalimage", "combo.png"},
                              {"pushedimage", "combo-pushed.png"},
                              {"dropbox", "bkimage=\"file='box.png' corner='1,1,1,1'\""}});

  std::vector<std::string> listed;
  root.ListShownImages(listed);
  // The order is depth first and in the order the controls were added, with a parent's images
  // before its children's.
  EXPECT_EQ(listed, (std::vector<std::string>{"root.png", "button/normal.png", "disabled/bk.png", "off.png",
                                              "half/fore.png", "edit.png", "combo.png"}));

  std::vector<std::string> none;
  // Hiding the root hides the whole tree, so nothing at all is listed.
  root.SetVisible(false);
  root.ListShownImages(none);
  EXPECT_TRUE(none.empty());
}

}  // namespace
