#pragma once

#include <cstdint>

namespace ui {

// Window message numbers; the values are those of the Windows messages they stand for.
constexpr unsigned kMsgDestroy = 0x0002, kMsgClose = 0x0010, kMsgSysCommand = 0x0112, kMsgTimer = 0x0113,
                   kMsgDpiChanged = 0x02E0, kMsgApp = 0x8000;
constexpr std::uintptr_t kScClose = 0xF060;

}  // namespace ui
