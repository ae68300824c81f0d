#include "ui/LayoutTextFont.h"

#include <pango/pangocairo.h>

#include <string>

namespace ui {
namespace {

// Fontconfig picks Japanese glyph forms for Han characters unless the language says Chinese, and the
// Windows font names of layouts do not exist here: the family list ends in a font that does.
constexpr const char* kFallbackFamily = "Noto Sans CJK SC";
constexpr const char* kLanguage = "zh-cn";

}  // namespace

void SetLayoutTextFont(PangoLayout* layout, const LayoutFont& font) {
  PangoFontDescription* description = pango_font_description_new();
  const std::string families = font.name.empty() ? kFallbackFamily : font.name + "," + kFallbackFamily;
  pango_font_description_set_family(description, families.c_str());
  pango_font_description_set_absolute_size(description, font.size * PANGO_SCALE);
  pango_font_description_set_weight(description, font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_layout_set_font_description(layout, description);
  pango_font_description_free(description);

  PangoAttrList* attributes = pango_attr_list_new();
  pango_attr_list_insert(attributes, pango_attr_language_new(pango_language_from_string(kLanguage)));
  pango_layout_set_attributes(layout, attributes);
  pango_attr_list_unref(attributes);
}

}  // namespace ui
