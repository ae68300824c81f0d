#include "ui/gtk/DeferredTheme.h"

#include <gtk/gtk.h>

#include <cstdlib>

extern "C" void empty_theme_register_resource(void);

namespace ui {
namespace {

constexpr const char* kThemeVariable = "GTK_THEME";
// The name the empty theme is registered under (a resource GTK looks for before any theme folder).
constexpr const char* kEmptyTheme = "VellicorSetupEmpty";

bool g_started = false;              // UI thread only
bool g_desktopThemePending = false;  // UI thread only

}  // namespace

void InitGtkWithEmptyTheme() {
  // Once GTK is up, its settings and theme are made: a later host only finds them.
  const bool first = !g_started;
  g_started = true;
  if (!first || std::getenv(kThemeVariable) != nullptr) {
    gtk_init(nullptr, nullptr);
    return;
  }
  empty_theme_register_resource();
  setenv(kThemeVariable, kEmptyTheme, 1);
  gtk_init(nullptr, nullptr);
  // GTK reads the name when it makes its settings, and once more only when asked to reload the theme.
  gtk_settings_get_default();
  unsetenv(kThemeVariable);
  g_desktopThemePending = true;
}

void LoadDesktopTheme() {
  if (!g_desktopThemePending) return;
  g_desktopThemePending = false;
  // GTK reloads its theme whenever the theme's name is announced, now under the desktop's name.
  g_object_notify(G_OBJECT(gtk_settings_get_default()), "gtk-theme-name");
}

}  // namespace ui
