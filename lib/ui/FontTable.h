#pragma once

#include <map>

#include "ui/FontSpec.h"

namespace ui {

// The fonts a layout defines, by id; an unknown id gives the default font.
class FontTable {
 public:
  void Set(int id, const FontSpec& font) { fonts_[id] = font; }
  const FontSpec& Get(int id) const {
    const auto found = fonts_.find(id);
    return found == fonts_.end() ? default_ : found->second;
  }

 private:
  std::map<int, FontSpec> fonts_;
  FontSpec default_;
};

}  // namespace ui
