#pragma once

#include "ui/controls/ContainerUI.h"

// A page of the main window as the navigation sees it: its container, and what it does as it is shown
// and as it is left. Navigation::ShowPage calls the old page's Leave before the new page's Enter, also when
// a page is shown again.
class Page {
 public:
  virtual ~Page() = default;
  virtual ui::CContainerUI* Container() const = 0;
  virtual void Enter() {}
  virtual void Leave() {}
};
