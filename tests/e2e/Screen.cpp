/*
 * Screen checks through ImageMagick's import, identify and convert, plus unzip, each run through
 * RunTool. A tool that fails, or output that cannot be parsed, makes the check return false.
 * Captures are cropped from the window by its id. The skin image is unzipped into workDir once and
 * reused on later calls. The scratch captures crop.png and area-now.png are overwritten on each
 * call.
 */
#include "Screen.h"

#include <charconv>
#include <cstdio>
#include <fstream>

#include "ChildProcess.h"

namespace e2e {
namespace {

std::string Geometry(int x, int y, int width, int height) {
  // X geometry "WxH+X+Y": x 10, y 20, width 30, height 40 give "30x40+10+20".
  return std::to_string(width) + "x" + std::to_string(height) + "+" + std::to_string(x) + "+" +
         std::to_string(y);
}

bool ParseDouble(const std::string& text, double& out) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  // At least one character must form a number. Anything after it is ignored.
  return ec == std::errc() && end != text.data();
}

}  // namespace

bool SaveWindowShot(unsigned long window, const std::filesystem::path& png) {
  return RunTool({"import", "-window", std::to_string(window), png.string()}).has_value();
}

bool WindowShowsSkinImage(unsigned long window, const std::string& imageInSkin, int x, int y,
                          const std::filesystem::path& workDir) {
  std::string name = imageInSkin;
  for (char& c : name) {
    // Flattens the zip path into one file name: "img/btn.png" becomes "img_btn.png".
    if (c == '/') c = '_';
  }
  const std::filesystem::path image = workDir / name;
  if (!std::filesystem::exists(image)) {
    const auto bytes = RunTool({"unzip", "-p", WIZARD_SKIN_ZIP, imageInSkin});
    // Empty output also counts as failure.
    if (!bytes || bytes->empty()) return false;
    std::ofstream(image, std::ios::binary) << *bytes;
  }
  const auto size = RunTool({"identify", "-format", "%w %h", image.string()});
  int width = 0, height = 0;
  if (!size || std::sscanf(size->c_str(), "%d %d", &width, &height) != 2) return false;
  const std::filesystem::path crop = workDir / "crop.png";
  if (!CaptureArea(window, x, y, width, height, crop)) return false;
  // The image is composited over the capture at its top left, and the result is compared with the
  // capture. Transparent parts of the image leave the capture's pixels unchanged, so only its
  // painted pixels can add distortion.
  const auto distortion = RunTool({"convert", crop.string(), image.string(), "-composite", crop.string(),
                                   "-metric", "RMSE", "-compare", "-format", "%[distortion]", "info:"});
  double value = 1;
  return distortion && ParseDouble(*distortion, value) && value < 0.1;
}

bool CaptureArea(unsigned long window, int x, int y, int width, int height,
                 const std::filesystem::path& png) {
  // +repage drops the offset the crop leaves in the PNG, so the file holds just the area.
  return RunTool({"import", "-window", std::to_string(window), "-crop", Geometry(x, y, width, height),
                  "+repage", png.string()})
      .has_value();
}

bool AreaDiffersFrom(unsigned long window, int x, int y, int width, int height,
                     const std::filesystem::path& earlier, const std::filesystem::path& workDir) {
  const std::filesystem::path now = workDir / "area-now.png";
  if (!CaptureArea(window, x, y, width, height, now)) return false;
  // The number of pixels that differ.
  const auto mean = RunTool({"convert", earlier.string(), now.string(), "-metric", "AE", "-compare",
                             "-format", "%[distortion]", "info:"});
  double differing = 0;
  // The AE metric counts differing pixels, so a single changed pixel makes this true. False can
  // also mean a tool failed, not only that the area is equal.
  return mean && ParseDouble(*mean, differing) && differing > 0;
}

}  // namespace e2e
