#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

// What the layouts say about the images they name: the size of the control that shows each one (at
// 100 %) and, for nine-part images, the least size their corners need.
struct ImageSize {
  std::optional<int> width;
  std::optional<int> height;
};

struct LayoutImages {
  std::set<std::string> named;                         // "/" separated paths
  std::map<std::string, ImageSize> sizes;              // path -> size of the control showing it
  std::map<std::string, ImageSize> minimums;           // path -> left+right, top+bottom of its corners
  std::map<std::string, std::pair<int, int>> windows;  // layout file -> window size
  std::map<std::string, std::map<std::string, std::string>> tags;  // layout file -> control name -> tag
  std::vector<std::string> errors;
};

// `layouts` maps file names to their text.
LayoutImages CollectLayoutImages(const std::map<std::string, std::string>& layouts);
