#pragma once

#include <string>

#include "ui/controls/ProgressUI.h"
#include "ui/controls/TextUI.h"

// A page's progress: the text shows every percentage it is given after the page's own prefix; the bar
// itself ignores a value it has or cannot show.
inline void ShowPercent(ui::CTextUI* text, const char* prefix, ui::CProgressUI* bar, int percent) {
  text->SetText(prefix + std::to_string(percent) + "%");
  bar->SetValue(percent);
}
