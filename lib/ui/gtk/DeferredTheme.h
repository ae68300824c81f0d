#pragma once

namespace ui {

// GTK loads the desktop's theme when it first needs its settings: 20 to 30 ms of parsing CSS on the UI
// thread before the first window shows. The toolkit's windows draw nothing of it, only GTK's own dialogs
// (the folder chooser, the error box) do. So GTK starts with an empty theme of the toolkit's own, and the
// desktop's theme is loaded before the first of those dialogs.

// gtk_init, with GTK's settings made under the empty theme. Call it before any other thread runs: it sets
// the environment for GTK to read, and leaves it as it found it. A theme the user names in GTK_THEME is
// loaded at once, as GTK always does.
void InitGtkWithEmptyTheme();

// Before GTK shows a dialog of its own: the desktop's theme, loaded the first time.
void LoadDesktopTheme();

}  // namespace ui
