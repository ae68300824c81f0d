#pragma once

#include <memory>
#include <string_view>

namespace ui {

class CControlUI;

// Makes the control a layout tag names: Container, VerticalLayout, Button, Text, Edit, Combo, Progress,
// Loading. Null for any other tag.
std::unique_ptr<CControlUI> CreateControl(std::string_view tag);

}  // namespace ui
