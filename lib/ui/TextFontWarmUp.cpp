#include "ui/TextFontWarmUp.h"

#include <pango/pangocairo.h>

#include <system_error>
#include <thread>

#include "ui/LayoutTextFont.h"

namespace ui {
namespace {

// Han and Latin, as the texts of the windows mix them, so that both the face and its shaping tables for
// each script are loaded.
constexpr const char* kSample = "\xe7\x89\x88\xe6\x9c\xac Version 1.0";
constexpr int kSamplePixelSize = 14;

PangoFontMap* WarmFontMap() {
  PangoFontMap* map = pango_cairo_font_map_new();
  PangoContext* context = pango_font_map_create_context(map);
  PangoLayout* layout = pango_layout_new(context);
  SetLayoutTextFont(layout, LayoutFont{.name = {}, .size = kSamplePixelSize, .bold = false});
  pango_layout_set_text(layout, kSample, -1);
  // Laying the sample out shapes it: the fontset is sorted, the face opened, its tables read.
  int width = 0, height = 0;
  pango_layout_get_pixel_size(layout, &width, &height);
  g_object_unref(layout);
  g_object_unref(context);
  return map;
}

// Lives until the process ends; its thread is always joined, by the adoption or at exit.
class WarmUp {
 public:
  ~WarmUp() {
    if (thread_.joinable()) thread_.join();
    if (map_ != nullptr) g_object_unref(map_);
  }

  void Start() {
    if (started_) return;
    started_ = true;
    try {
      thread_ = std::thread([this] { map_ = WarmFontMap(); });
    } catch (const std::system_error&) {
      // No thread: the first text does the work itself.
    }
  }

  void Adopt() {
    if (!thread_.joinable()) return;
    thread_.join();
    if (map_ == nullptr) return;
    pango_cairo_font_map_set_default(PANGO_CAIRO_FONT_MAP(map_));
    g_object_unref(map_);
    map_ = nullptr;
  }

 private:
  bool started_ = false;  // UI thread only
  std::thread thread_;
  PangoFontMap* map_ = nullptr;  // the thread's until it is joined
};

WarmUp& TheWarmUp() {
  static WarmUp warmUp;
  return warmUp;
}

}  // namespace

void StartTextFontWarmUp() {
  TheWarmUp().Start();
}

void AdoptWarmTextFonts() {
  TheWarmUp().Adopt();
}

}  // namespace ui
