/*
 * Parses each layout's XML and walks its element tree. It records every image path the attributes
 * name, the size of the control showing it and, for images with corners, the least size those
 * corners need. One Collector writes everything into a single LayoutImages. Walk passes each
 * element's width and height down, so a child without "pos" inherits them, and Images splits
 * attribute values into paths for Record. Problems go to errors, and the walk goes on.
 */
#include "LayoutImages.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <regex>

namespace {

// Parses comma-separated integers: "0,0,120,40" gives {0, 0, 120, 40}. A space or any other
// separator returns an empty vector, so "1, 2" fails. Empty text also gives an empty vector, while
// "1," gives {1}.
std::vector<int> Numbers(std::string_view text) {
  std::vector<int> numbers;
  const char* p = text.data();
  const char* end = text.data() + text.size();
  while (p < end) {
    int value = 0;
    auto [next, error] = std::from_chars(p, end, value);
    if (error != std::errc()) return {};
    numbers.push_back(value);
    p = next;
    if (p < end && *p != ',') return {};
    if (p < end) ++p;
  }
  return numbers;
}

// Every recorded path is "/" separated, whatever the layout wrote.
std::string Slashes(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

const std::set<std::string> kImageAttributes = {"bkimage",       "normalimage",  "hotimage", "pushedimage",
                                                "disabledimage", "focusedimage", "foreimage"};

class Collector {
 public:
  explicit Collector(LayoutImages& out) : out_(out) {}

  // A value is either a plain path or descriptions "file='..' corner='l,t,r,b'", possibly nested in an
  // attribute list; `size` is the size of whatever shows the image, when the layout fixes it.
  void Images(const std::string& value, const ImageSize& size) {
    // Group 1 captures the file path and group 3 the corner value, which is empty when no corner
    // follows.
    static const std::regex kDescription(R"(file='([^']*)'(\s+corner='([^']*)')?)");
    bool described = false;
    for (auto it = std::sregex_iterator(value.begin(), value.end(), kDescription);
         it != std::sregex_iterator(); ++it) {
      described = true;
      Record(Slashes((*it)[1].str()), (*it)[3].str(), size);
    }
    // A value with no file='..' part is taken whole as one path.
    if (!described) Record(Slashes(value), "", size);
  }

  void Walk(const std::string& file, pugi::xml_node node, int width, int height) {
    for (pugi::xml_node child : node.children()) {
      if (child.type() != pugi::node_element) continue;
      const std::string tag = child.name();
      // Font elements are skipped along with their attributes and children.
      if (tag == "Font") continue;
      if (tag == "Default") {
        // Default values are recorded without a size.
        Images(child.attribute("value").value(), {});
        continue;
      }
      int w = width;
      int h = height;
      if (pugi::xml_attribute pos = child.attribute("pos")) {
        const std::vector<int> p = Numbers(pos.value());
        // A malformed pos skips the whole element and its children.
        if (p.size() != 4) {
          out_.errors.push_back(file + ": bad pos \"" + pos.value() + "\"");
          continue;
        }
        // Only the third and fourth numbers matter: pos="10,20,130,60" gives 130 x 60.
        w = p[2];
        h = p[3];
      }
      // A repeated name in one file keeps the last tag.
      if (pugi::xml_attribute name = child.attribute("name")) out_.tags[file][name.value()] = tag;
      for (pugi::xml_attribute attribute : child.attributes()) {
        const std::string name = attribute.name();
        if (kImageAttributes.count(name)) Images(attribute.value(), {w, h});
        // Scroll-bar styles are recorded without a size.
        if (name == "vscrollbarstyle") Images(attribute.value(), {});
        if (name == "dropbox") {
          // A drop box as wide as its combo when "dropboxsize" gives width 0.
          const std::vector<int> box = Numbers(child.attribute("dropboxsize").value());
          ImageSize size;
          // dropboxsize="0,200" on a 120-wide combo gives 120 x 200. Without exactly two numbers
          // the size stays empty.
          if (box.size() == 2) size = {box[0] == 0 ? w : box[0], box[1]};
          Images(attribute.value(), size);
        }
      }
      // Children get this element's width and height unless their own pos overrides them.
      Walk(file, child, w, h);
    }
  }

 private:
  void Record(const std::string& path, const std::string& corner, const ImageSize& size) {
    out_.named.insert(path);
    // Only sized uses are compared. The first size stored for a path is kept, and each later use
    // with a different size adds an error.
    if (size.width || size.height) {
      auto [it, added] = out_.sizes.emplace(path, size);
      if (!added && (it->second.width != size.width || it->second.height != size.height))
        out_.errors.push_back(path + " is shown at two sizes");
    }
    // corner="4,5,6,7" gives a least size of 10 x 12.
    if (!corner.empty()) {
      const std::vector<int> c = Numbers(corner);
      if (c.size() != 4)
        out_.errors.push_back(path + ": bad corner \"" + corner + "\"");
      else
        out_.minimums[path] = {c[0] + c[2], c[1] + c[3]};
    }
  }

  LayoutImages& out_;
};

}  // namespace

LayoutImages CollectLayoutImages(const std::map<std::string, std::string>& layouts) {
  LayoutImages out;
  Collector collector(out);
  for (const auto& [file, text] : layouts) {
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(text.data(), text.size());
    pugi::xml_node window = document.child("Window");
    const std::vector<int> size = Numbers(window.attribute("size").value());
    // Text that fails to parse, or a Window without a two-number size, is reported and skipped.
    if (!parsed || size.size() != 2) {
      out.errors.push_back(file + ": not a layout");
      continue;
    }
    // The window's size is recorded and also serves as the size of top-level children without pos.
    out.windows[file] = {size[0], size[1]};
    collector.Walk(file, window, size[0], size[1]);
  }
  return out;
}
