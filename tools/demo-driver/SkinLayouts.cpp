/*
 * Finds where the wizard's controls sit by building each layout with the toolkit itself on a
 * headless host, at the DPI that gives the scale asked for. The constructor installs that host and
 * the skin zip for the whole process, and the destructor removes the host. Every query builds a
 * fresh window and finds one control by name, by background or as a combo row. It then returns
 * that control's rectangle in device pixels together with the skin name of its idle image at that
 * scale.
 */
#include "SkinLayouts.h"

#include <memory>

#include "WizardNames.h"
#include "skin/SkinPackage.h"
#include "ui/ControlWalk.h"
#include "ui/DpiScale.h"
#include "ui/ImageRef.h"
#include "ui/ImageStore.h"
#include "ui/LayoutBuilder.h"
#include "ui/Resources.h"
#include "ui/WindowCore.h"
#include "ui/WindowImplBase.h"
#include "ui/controls/ButtonUI.h"
#include "ui/controls/ComboUI.h"
#include "ui/controls/ListLabelElementUI.h"
#include "ui/headless/HeadlessHost.h"

namespace demodriver {
namespace {

// A work area no window of the skin outgrows, so the scale asked for is the scale the window gets.
constexpr ui::Rect kRoomyWorkArea{0, 0, 16384, 16384};

// A plain toolkit window whose layout file is the one it was built for; it exists only on the
// headless host.
class OffscreenWindow : public ui::WindowImplBase {
 public:
  explicit OffscreenWindow(std::string layout) : layout_(std::move(layout)) {}
  std::string GetWindowClassName() const override { return "Demo-Driver-Layout"; }
  std::string GetSkinFile() override { return layout_; }

 private:
  std::string layout_;
};

// The layout's window at scale, laid out; null when the skin lacks the layout.
std::unique_ptr<OffscreenWindow> Build(ui::HeadlessHost& host, const std::string& layout, int scale) {
  // Scale is a percentage of 96 DPI, so 150 gives 144 DPI and 125 gives 120.
  host.SetDpi(scale * 96 / 100);
  auto window = std::make_unique<OffscreenWindow>(layout);
  // A window that did not get exactly the scale asked for is refused, so a location never comes
  // from a neighbouring scale.
  if (!window->Create(nullptr, layout) || window->GetDPIObj().scale != scale) return nullptr;
  // Runs what Create posted (the window's show) now, so no task piles up on the host across queries.
  host.Advance(0);
  // Positions are read only after this full layout pass.
  window->GetCore()->EnsureLayout();
  return window;
}

// Edges are scaled, not sizes, so neighbouring rectangles stay neighbours as the toolkit paints them.
ui::Rect ToDevice(const ui::Rect& logical, int scale) {
  const int x = ui::ToDevice(logical.x, scale);
  const int y = ui::ToDevice(logical.y, scale);
  return ui::Rect{x, y, ui::ToDevice(logical.Right(), scale) - x, ui::ToDevice(logical.Bottom(), scale) - y};
}

std::string SkinImageAt(const std::string& attribute, int scale) {
  // Only the file part of an image attribute is used; an attribute with no file gives no image,
  // and the result is the skin's variant of that file for the scale.
  const auto image = ui::ParseImageRef(attribute);
  if (!image || image->file.empty()) return {};
  return ui::ScaledImageName(image->file, scale);
}

LocatedControl Locate(const ui::CControlUI& control, int scale) {
  std::string image;
  // A button's normal image comes first. Other controls, and buttons without a normal image, fall
  // back to the background image.
  if (const auto* button = dynamic_cast<const ui::CButtonUI*>(&control))
    image = SkinImageAt(button->GetNormalImage(), scale);
  if (image.empty()) image = SkinImageAt(control.GetBkImage(), scale);
  return LocatedControl{ToDevice(control.GetPos(), scale), image};
}

const ui::CControlUI* FindByBackground(const ui::CControlUI& root, const std::string& image) {
  const ui::CControlUI* found = nullptr;
  // The walk stops at the first control whose background attribute matches exactly, and enters
  // every other control.
  ui::WalkControls(root, [&](const ui::CControlUI& control, int) {
    if (control.GetBkImage() != image) return ui::WalkStep::kInto;
    found = &control;
    return ui::WalkStep::kStop;
  });
  return found;
}

// The combo with `rows` rows as the wizard adds them, opened.
ui::CComboUI* OpenWithRows(OffscreenWindow& window, const std::string& combo, int rows) {
  auto* box = window.FindControl<ui::CComboUI>(combo);
  if (box == nullptr || rows <= 0) return nullptr;
  // Each row is as tall as the combo's logical height, as the wizard makes them. float set to
  // false lets the combo stack the rows itself.
  const std::string height = std::to_string(box->GetPos().height);
  for (int i = 0; i < rows; ++i) {
    auto* row = new ui::CListLabelElementUI;
    row->SetAttribute("float", "false");
    row->SetAttribute("height", height);
    box->Add(row);
  }
  box->OpenDropBox();
  window.GetCore()->EnsureLayout();
  // A combo that does not open gives nothing rather than the area of a closed box.
  return box->IsDropBoxOpen() ? box : nullptr;
}

}  // namespace

SkinLayouts::SkinLayouts() {
  auto host = std::make_unique<ui::HeadlessHost>();
  host->SetWorkArea(kRoomyWorkArea);
  // The pointer is kept after the toolkit takes ownership of the host, and it stays usable until
  // the destructor clears the host.
  host_ = host.get();
  ui::SetHost(std::move(host));
  const auto skin = SkinPackage();
  // Every later build reads its layouts and images from this zip.
  ui::SetResourceZip(skin.data(), skin.size());
}

SkinLayouts::~SkinLayouts() {
  ui::SetHost(nullptr);
}

std::optional<ui::Point> SkinLayouts::WindowSize(const std::string& layout) const {
  const ui::LayoutResult built = ui::LoadLayout(layout);
  // The size comes from the layout file alone, at 100 %, without building a window.
  if (!built.layout) return std::nullopt;
  return built.layout->size;
}

std::optional<LocatedControl> SkinLayouts::Named(const std::string& layout, const std::string& name,
                                                 int scale) const {
  const auto window = Build(*host_, layout, scale);
  // A layout that fails to build and a name the layout lacks both give nothing.
  const ui::CControlUI* control = window ? window->FindControl(name) : nullptr;
  if (control == nullptr) return std::nullopt;
  return Locate(*control, scale);
}

std::optional<LocatedControl> SkinLayouts::ShowingBackground(const std::string& layout,
                                                             const std::string& image, int scale) const {
  const auto window = Build(*host_, layout, scale);
  const ui::CControlUI* control =
      window && window->GetRoot() ? FindByBackground(*window->GetRoot(), image) : nullptr;
  if (control == nullptr) return std::nullopt;
  return Locate(*control, scale);
}

std::optional<ui::Rect> SkinLayouts::DropBox(const std::string& layout, const std::string& combo, int rows,
                                             int scale) const {
  const auto window = Build(*host_, layout, scale);
  const ui::CComboUI* box = window ? OpenWithRows(*window, combo, rows) : nullptr;
  if (box == nullptr) return std::nullopt;
  return ToDevice(box->DropBoxArea(), scale);
}

std::optional<LocatedControl> SkinLayouts::DropBoxRow(const std::string& layout, const std::string& combo,
                                                      int rows, int row, int scale) const {
  const auto window = Build(*host_, layout, scale);
  const ui::CComboUI* box = window ? OpenWithRows(*window, combo, rows) : nullptr;
  // Rows outside 0 to count-1 are refused before the hit test runs.
  if (box == nullptr || row < 0 || row >= box->GetCount()) return std::nullopt;
  const ui::CControlUI& item = *box->GetItemAt(row);
  // The combo's own hit test: a row scrolled out of the box cannot be clicked.
  const ui::Rect place = item.GetPos();
  if (box->ItemIndexAt({place.x + place.width / 2, place.y + place.height / 2}) != row) return std::nullopt;
  return Locate(item, scale);
}

std::optional<LocatedControl> SkinLayouts::ServiceButtonBesideHotList(const std::string& layout,
                                                                      int scale) const {
  const auto window = Build(*host_, layout, scale);
  const ui::CControlUI* button = window ? window->FindControl("ButtonService") : nullptr;
  // This gives nothing unless the layout has both the service button and the hot list.
  if (button == nullptr || window->FindControl("VLayoutHotList") == nullptr) return std::nullopt;
  LocatedControl located = Locate(*button, scale);
  const wizardnames::LayoutPlace& place = wizardnames::kServiceButtonBesideHotList;
  // The fixed place is logical and is scaled like every other rectangle, while the images stay the
  // button's own.
  located.rect = ToDevice(ui::Rect{place.x, place.y, place.width, place.height}, scale);
  return located;
}

std::optional<std::string> SkinLayouts::SkinEntry(const std::string& path) const {
  // Reads from the skin zip that the constructor installed.
  return ui::ReadResource(path);
}

}  // namespace demodriver
