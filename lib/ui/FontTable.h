#pragma once

#include <map>

#include "ui/LayoutFont.h"

namespace ui {

// The fonts a layout defines, by id; an unknown id gives the default font.
class FontTable {
 public:
  void Set(int id, const LayoutFont& font) { fonts_[id] = font; }
  const LayoutFont& Get(int id) const {
    const auto found = fonts_.find(id);
    return found == fonts_.end() ? default_ : found->second;
  }

 private:
  std::map<int, LayoutFont> fonts_;
  LayoutFont default_;
};

}  // namespace ui
