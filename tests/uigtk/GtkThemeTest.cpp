#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <cstring>

#include "ui/gtk/DeferredTheme.h"
#include "ui/gtk/GtkHost.h"

namespace uigtk {
namespace {

// The padding the theme gives a button: none under the empty theme, some under any real one.
int ButtonPadding() {
  GtkWidget* button = gtk_button_new_with_label("OK");
  g_object_ref_sink(button);
  GtkBorder padding{};
  GtkStyleContext* style = gtk_widget_get_style_context(button);
  gtk_style_context_get_padding(style, gtk_style_context_get_state(style), &padding);
  g_object_unref(button);
  return padding.left + padding.right + padding.top + padding.bottom;
}

// Each case needs a process whose GTK starts in it: a child of its own, started afresh.
class GtkThemeTest : public testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// Exit codes of the children: 0 when every check held, else the number of the first that failed.
int StartWithoutThemeThenLoadTheDesktops() {
  ui::GtkHost host;
  if (std::getenv("GTK_THEME") != nullptr) return 1;  // the environment is as it was
  if (ButtonPadding() != 0) return 2;                 // the empty theme serves the start
  ui::LoadDesktopTheme();
  if (ButtonPadding() == 0) return 3;  // the desktop's theme, before a dialog of GTK's own
  ui::GtkHost second;
  ui::LoadDesktopTheme();
  if (ButtonPadding() == 0) return 4;  // a later host keeps it
  return 0;
}

int KeepTheThemeTheUserNames() {
  setenv("GTK_THEME", "Adwaita", 1);
  ui::GtkHost host;
  const char* named = std::getenv("GTK_THEME");
  if (named == nullptr || std::strcmp(named, "Adwaita") != 0) return 1;
  if (ButtonPadding() == 0) return 2;  // loaded at once, as GTK does
  return 0;
}

TEST_F(GtkThemeTest, GtkStartsWithTheEmptyThemeAndLoadsTheDesktopsBeforeItsOwnDialogs) {
  EXPECT_EXIT(std::exit(StartWithoutThemeThenLoadTheDesktops()), testing::ExitedWithCode(0), "");
}

TEST_F(GtkThemeTest, AThemeTheUserNamesIsLoadedAtOnceAndLeftInTheEnvironment) {
  EXPECT_EXIT(std::exit(KeepTheThemeTheUserNames()), testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace uigtk
