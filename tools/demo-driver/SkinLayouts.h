#pragma once

#include <optional>
#include <string>

#include "ui/Geometry.h"

namespace ui {
class HeadlessHost;
}

namespace demodriver {

// Where a control of a real window is, in device pixels of the window's own coordinates, and the skin
// entry of the image it shows while idle at that scale (empty when it shows none).
struct LocatedControl {
  ui::Rect rect;
  std::string idleImage;

  ui::Point Centre() const { return {rect.x + rect.width / 2, rect.y + rect.height / 2}; }
};

// The product's windows, built from the skin the wizard links (the same zip) by the toolkit's own layout
// builder on a headless host, laid out at a scale. Installs that host and the skin for the process.
class SkinLayouts {
 public:
  SkinLayouts();
  ~SkinLayouts();
  SkinLayouts(const SkinLayouts&) = delete;
  SkinLayouts& operator=(const SkinLayouts&) = delete;

  // The window's size at 100 %; nothing when the skin has no such layout.
  std::optional<ui::Point> WindowSize(const std::string& layout) const;

  // A control by its name; its idle image is a button's normal image, else its background.
  std::optional<LocatedControl> Named(const std::string& layout, const std::string& name, int scale) const;
  // The control whose background is `image` (its path in the layout), for the layouts' unnamed controls.
  std::optional<LocatedControl> ShowingBackground(const std::string& layout, const std::string& image,
                                                  int scale) const;

  // Controls the wizard adds or moves at run time, by this driver's rules:
  // - the wizard fills a combo with rows as tall as the combo itself; the toolkit's own combo, given that
  //   many such rows and opened, tells where its drop box and each row lie;
  // - while the hot list shows, the wizard moves the service button to the place beside it that it names
  //   in WizardNames.h; the button keeps its images.
  std::optional<ui::Rect> DropBox(const std::string& layout, const std::string& combo, int rows,
                                  int scale) const;
  std::optional<LocatedControl> DropBoxRow(const std::string& layout, const std::string& combo, int rows,
                                           int row, int scale) const;
  std::optional<LocatedControl> ServiceButtonBesideHotList(const std::string& layout, int scale) const;

  // The bytes of a skin entry.
  std::optional<std::string> SkinEntry(const std::string& path) const;

 private:
  ui::HeadlessHost* host_ = nullptr;
};

}  // namespace demodriver
