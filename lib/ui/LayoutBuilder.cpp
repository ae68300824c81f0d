/*
 * Turns a layout file into a Layout. LoadLayout reads the skin entry, and BuildLayout has
 * ParseLayoutTree turn the XML into LayoutNode data, which a Builder then walks. The root must be
 * Window: its Font and Default children fill the font table and the scroll-bar defaults, and its
 * one other child becomes the control tree, built recursively through CreateControl and
 * ApplyAttribute. The first failure stops the walk and records a "file:line: what" message in the
 * Builder's error. Every step then returns null or false up to BuildLayout, so a failed build
 * hands out a null layout.
 */
#include "ui/LayoutBuilder.h"

#include "ui/ControlFactory.h"
#include "ui/LayoutTree.h"
#include "ui/Resources.h"
#include "ui/controls/ContainerUI.h"

namespace ui {
namespace {

struct Builder {
  std::string_view file;
  std::string error;

  // Overwrites error rather than appending; callers stop at the first failure, so the kept message
  // is that failure's.
  bool Fail(int line, const std::string& what) {
    error = LayoutError(file, line, what);
    return false;
  }

  // Attributes are applied in file order before any child is built; a failure anywhere in the
  // subtree makes this return null.
  std::unique_ptr<CControlUI> BuildControl(const LayoutNode& node) {
    std::unique_ptr<CControlUI> control = CreateControl(node.tag);
    if (!control) {
      Fail(node.line, "unknown tag \"" + node.tag + "\"");
      return nullptr;
    }
    for (const auto& [name, value] : node.attributes) {
      if (!control->ApplyAttribute(name, value)) {
        Fail(node.line, "unknown attribute \"" + name + "\" of " + node.tag);
        return nullptr;
      }
    }
    // Only containers may hold children; the message points at the first child's line rather than
    // the parent's.
    auto* container = dynamic_cast<CContainerUI*>(control.get());
    if (!node.children.empty() && !container) {
      Fail(node.children.front().line, node.tag + " cannot hold controls");
      return nullptr;
    }
    for (const LayoutNode& child : node.children) {
      std::unique_ptr<CControlUI> built = BuildControl(child);
      if (!built) return nullptr;
      // The child is released to the container only after its whole subtree built without error.
      container->Add(built.release());
    }
    return control;
  }

  bool ApplyWindow(const LayoutNode& node, Layout& layout) {
    for (const auto& [name, value] : node.attributes) {
      if (name == "size") {
        const auto size = ParseSize(value);
        // A size that does not parse, or has a zero or negative side, fails.
        if (!size || size->x <= 0 || size->y <= 0)
          return Fail(node.line, "bad window size \"" + value + "\"");
        layout.size = *size;
      } else if (name == "caption") {
        const auto caption = ParseEdges(value);
        if (!caption) return Fail(node.line, "bad caption \"" + value + "\"");
        layout.caption = *caption;
      } else {
        return Fail(node.line, "unknown attribute \"" + name + "\" of Window");
      }
    }
    // A Window with no size attribute keeps the size Point starts with; any width that is not
    // positive fails here.
    if (layout.size.x <= 0) return Fail(node.line, "Window has no size");
    return true;
  }

  bool ApplyFont(const LayoutNode& node, Layout& layout) {
    // A Font without an id goes to id 0; a later Font with the same id is passed to Set again.
    int id = 0;
    LayoutFont font;
    for (const auto& [name, value] : node.attributes) {
      if (name == "id") {
        const auto v = ParseInt(value);
        if (!v) return Fail(node.line, "bad font id \"" + value + "\"");
        id = *v;
      } else if (name == "name") {
        font.name = value;
      } else if (name == "size") {
        const auto v = ParseInt(value);
        if (!v || *v <= 0) return Fail(node.line, "bad font size \"" + value + "\"");
        font.size = *v;
      } else if (name == "bold") {
        // A bold value that does not parse counts as false instead of failing.
        font.bold = ParseBool(value).value_or(false);
      } else {
        return Fail(node.line, "unknown attribute \"" + name + "\" of Font");
      }
    }
    layout.fonts.Set(id, font);
    return true;
  }

  bool ApplyDefault(const LayoutNode& node, Layout& layout) {
    std::string name;
    std::string value;
    for (const auto& [key, v] : node.attributes) {
      if (key == "name") {
        name = v;
      } else if (key == "value") {
        value = v;
      } else {
        return Fail(node.line, "unknown attribute \"" + key + "\" of Default");
      }
    }
    // Only the VScrollBar default is known; a Default with no name leaves name empty and fails
    // here as well.
    if (name != "VScrollBar") return Fail(node.line, "unknown default \"" + name + "\"");
    const auto list = ParseAttributeList(value);
    if (!list) return Fail(node.line, "bad attribute list in Default");
    // A later Default replaces the whole list; the lists are not merged.
    layout.scrollBarDefaults = *list;
    return true;
  }

  std::unique_ptr<Layout> Build(const LayoutNode& root) {
    if (root.tag != "Window") {
      Fail(root.line, "root is \"" + root.tag + "\", not Window");
      return nullptr;
    }
    auto layout = std::make_unique<Layout>();
    if (!ApplyWindow(root, *layout)) return nullptr;
    // Font and Default may come before or after the control and in any number; only one control
    // child is allowed.
    for (const LayoutNode& node : root.children) {
      if (node.tag == "Font") {
        if (!ApplyFont(node, *layout)) return nullptr;
      } else if (node.tag == "Default") {
        if (!ApplyDefault(node, *layout)) return nullptr;
      } else if (layout->root) {
        Fail(node.line, "a second root control \"" + node.tag + "\"");
        return nullptr;
      } else {
        layout->root = BuildControl(node);
        if (!layout->root) return nullptr;
      }
    }
    if (!layout->root) {
      Fail(root.line, "Window holds no control");
      return nullptr;
    }
    return layout;
  }
};

}  // namespace

LayoutResult BuildLayout(std::string_view file, std::string_view xml) {
  LayoutResult result;
  const LayoutTreeResult tree = ParseLayoutTree(file, xml);
  if (!tree.ok) {
    result.error = tree.error;
    return result;
  }
  // A fresh Builder for each call, so error starts empty and stays empty when Build succeeds.
  Builder builder{file, {}};
  result.layout = builder.Build(tree.root);
  result.error = builder.error;
  return result;
}

LayoutResult LoadLayout(std::string_view file) {
  const auto text = ReadResource(file);
  if (!text) return LayoutResult{nullptr, LayoutError(file, 0, "not in the skin")};
  return BuildLayout(file, *text);
}

}  // namespace ui
