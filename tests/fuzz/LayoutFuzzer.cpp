// The layout builder on arbitrary XML, through a real window of the headless host: the text is the
// window's layout file. A window that builds is painted, has every attribute of its file set again at run
// time through SetAttribute (with the window laid out and shown), is painted again, and is rescaled to
// 150 % and painted once more.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "TestSkin.h"
#include "ui/Host.h"
#include "ui/LayoutTree.h"
#include "ui/Resources.h"
#include "ui/controls/ContainerUI.h"
#include "ui/controls/ControlUI.h"
#include "ui/headless/HeadlessHost.h"

namespace {

constexpr const char* kLayoutFile = "Fuzz.xml";

class FuzzWindow : public ui::WindowImplBase {
 public:
  std::string GetWindowClassName() const override { return "Fuzz-Window"; }
  std::string GetSkinFile() override { return kLayoutFile; }
};

// The same file's nodes set again on the controls built from them; a container that holds other items
// than its file's children (a combo's list, say) is left as built.
void SetAttributesAgain(const ui::LayoutNode& node, ui::CControlUI& control) {
  for (const auto& [name, value] : node.attributes) control.SetAttribute(name, value);
  auto* container = dynamic_cast<ui::CContainerUI*>(&control);
  if (container == nullptr || static_cast<std::size_t>(container->GetCount()) != node.children.size()) return;
  for (int i = 0; i < container->GetCount(); ++i) {
    if (ui::CControlUI* child = container->GetItemAt(i)) SetAttributesAgain(node.children[i], *child);
  }
}

// The control node of the file: the one child of Window that is neither Font nor Default.
const ui::LayoutNode* RootControlNode(const ui::LayoutNode& window) {
  for (const ui::LayoutNode& node : window.children) {
    if (node.tag != "Font" && node.tag != "Default") return &node;
  }
  return nullptr;
}

ui::HeadlessHost& Host() {
  static ui::HeadlessHost* host = [] {
    auto owned = std::make_unique<ui::HeadlessHost>();
    ui::HeadlessHost* raw = owned.get();
    ui::SetHost(std::move(owned));
    // The images the seeds name, registered once: the test skin's, flat colours and a framed one.
    const auto add = [](const std::string& name, const std::string& png) {
      ui::AddImageFromPng(name, png.data(), png.size());
    };
    add("t/Btn/normalimage/a.png", uitest::SolidPng(100, 30, uitest::kNormal));
    add("t/Btn/hotimage/a.png", uitest::SolidPng(100, 30, uitest::kHot));
    add("t/Btn/pushedimage/a.png", uitest::SolidPng(100, 30, uitest::kPushed));
    add("t/Btn/disabledimage/a.png", uitest::SolidPng(100, 30, uitest::kDisabled));
    add("t/fore.png", uitest::SolidPng(100, 10, uitest::kFore));
    add("t/thumb.png", uitest::SolidPng(12, 20, 0xff404040));
    add("t/thumbhot.png", uitest::SolidPng(12, 20, 0xff202020));
    add("t/dropbox.png", uitest::SolidPng(200, 100, 0xffdddddd));
    add("t/frame.png", uitest::FramedPng(20, 20, 4, uitest::kFrameBorder, uitest::kFrameFill));
    return raw;
  }();
  return *host;
}

// Painting a window larger than any screen tests the memory, not the code: such a window is built,
// rescaled and has its attributes set, but is not painted.
constexpr long kMaxPaintedPixels = 4096L * 4096L;

void Paint(ui::HeadlessHost& host, const FuzzWindow& window) {
  const ui::HostWindow* native = window.GetHostWindow();
  if (native == nullptr) return;
  const ui::Rect frame = native->Frame();
  if (static_cast<long>(frame.width) * frame.height <= kMaxPaintedPixels) host.Render(window);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ui::HeadlessHost& host = Host();
  const std::string xml(reinterpret_cast<const char*>(data), size);
  const std::string zip = uitest::MakeZip({{kLayoutFile, xml}});
  ui::SetResourceZip(zip.data(), zip.size());

  FuzzWindow window;
  if (!window.Create(nullptr, "fuzz")) return 0;
  host.Advance(0);
  Paint(host, window);

  const ui::LayoutTreeResult tree = ui::ParseLayoutTree(kLayoutFile, xml);
  const ui::LayoutNode* node = tree.ok ? RootControlNode(tree.root) : nullptr;
  if (node != nullptr && window.GetRoot() != nullptr) SetAttributesAgain(*node, *window.GetRoot());
  Paint(host, window);

  host.SetDpi(144);
  Paint(host, window);
  host.SetDpi(96);
  return 0;
}
