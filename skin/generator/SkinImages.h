#pragma once

#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

namespace skin {

// One picture of the package, drawn by `draw` in 100 % units over width x height.
struct SkinImage {
  std::string folder;  // window/control/attribute, or the game number
  std::string stem;    // "a", or "b" for the game artwork
  int width = 0;       // at 100 %
  int height = 0;
  bool scaled = true;  // false: only the 100 % file exists
  std::function<void(cairo_t*, double, double)> draw;
};

// Every image that the layouts or the program name.
std::vector<SkinImage> SkinImages();

// The scales at which an "a.png" exists, in percent.
std::vector<int> SkinScales();

// round(size * scale / 100) for the positive sizes used here.
int ScaledSize(int size, int scale);

// "a.png" at 100 %, "a@150.png" at 150 %.
std::string ImageFileName(const std::string& stem, int scale);

}  // namespace skin
