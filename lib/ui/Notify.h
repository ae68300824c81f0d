#pragma once

#include <string>

namespace ui {

class CControlUI;

// A notification from a control to its window: "click" from a button, "itemselect" from a combo.
struct TNotifyUI {
  std::string sType;
  CControlUI* pSender = nullptr;
};

}  // namespace ui
