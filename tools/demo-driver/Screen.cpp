/*
 * Turns ImageMagick's import, identify and convert and zbar's zbarimg, all run through RunTool,
 * into checks on X windows. It can save a window or a screen area, test an area for change against
 * an earlier capture, test whether an image shows at a point, and decode a QR code. Scratch images
 * use fixed names under workDir, so each call overwrites the previous call's file.
 */
#include "Screen.h"

#include <charconv>

#include "ChildProcess.h"

namespace demodriver {
namespace {

// This is ImageMagick's WIDTHxHEIGHT+X+Y form, so a 40 by 20 area at (5, 7) becomes 40x20+5+7.
std::string Geometry(const ui::Rect& area) {
  return std::to_string(area.width) + "x" + std::to_string(area.height) + "+" + std::to_string(area.x) + "+" +
         std::to_string(area.y);
}

bool ParseDouble(const std::string& text, double& out) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  // Only a leading number is needed, so a trailing newline in a tool's output is accepted.
  return ec == std::errc() && end != text.data();
}

// "WIDTH HEIGHT" of a PNG file.
std::optional<ui::Point> ImageSize(const std::filesystem::path& image) {
  const auto text = RunTool({"identify", "-format", "%w %h", image.string()});
  if (!text) return std::nullopt;
  ui::Point size;
  const char* end = text->data() + text->size();
  const auto width = std::from_chars(text->data(), end, size.x);
  // The output must be two integers with one space between them, as in "120 34"; anything else
  // gives nothing.
  if (width.ec != std::errc() || width.ptr == end || *width.ptr != ' ') return std::nullopt;
  const auto height = std::from_chars(width.ptr + 1, end, size.y);
  if (height.ec != std::errc()) return std::nullopt;
  return size;
}

}  // namespace

bool SaveWindowShot(unsigned long window, const std::filesystem::path& png) {
  return RunTool({"import", "-window", std::to_string(window), png.string()}).has_value();
}

bool SaveScreenArea(const ui::Rect& area, const std::filesystem::path& png) {
  // +repage drops the crop's page offset, so the saved PNG starts at 0,0.
  return RunTool({"import", "-window", "root", "-crop", Geometry(area), "+repage", png.string()}).has_value();
}

bool CaptureArea(unsigned long window, const ui::Rect& area, const std::filesystem::path& png) {
  return RunTool(
             {"import", "-window", std::to_string(window), "-crop", Geometry(area), "+repage", png.string()})
      .has_value();
}

bool AreaDiffersFrom(unsigned long window, const ui::Rect& area, const std::filesystem::path& earlier,
                     const std::filesystem::path& workDir) {
  const std::filesystem::path now = workDir / "area-now.png";
  if (!CaptureArea(window, area, now)) return false;
  // The number of pixels that differ.
  const auto differing = RunTool({"convert", earlier.string(), now.string(), "-metric", "AE", "-compare",
                                  "-format", "%[distortion]", "info:"});
  double count = 0;
  // A failed tool run or output that cannot be parsed counts as no difference.
  return differing && ParseDouble(*differing, count) && count > 0;
}

bool WindowShowsImage(unsigned long window, ui::Point at, const std::filesystem::path& image,
                      const std::filesystem::path& workDir) {
  const auto size = ImageSize(image);
  if (!size) return false;
  const std::filesystem::path crop = workDir / "crop.png";
  // The crop is exactly the image's size, placed at `at`, so the two can be compared pixel for
  // pixel.
  if (!CaptureArea(window, ui::Rect{at.x, at.y, size->x, size->y}, crop)) return false;
  // The image is painted over the crop first, so its transparent parts take the window's own
  // pixels and add no difference.
  const auto distortion = RunTool({"convert", crop.string(), image.string(), "-composite", crop.string(),
                                   "-metric", "RMSE", "-compare", "-format", "%[distortion]", "info:"});
  double value = 1;
  // Starting at 1 makes a failed run or parse count as not shown. Only an RMSE below 0.1 counts as
  // a match.
  return distortion && ParseDouble(*distortion, value) && value < 0.1;
}

std::optional<std::string> DecodeQrCode(unsigned long window, const ui::Rect& area,
                                        const std::filesystem::path& workDir) {
  const std::filesystem::path code = workDir / "qr.png";
  const std::filesystem::path framed = workDir / "qr-framed.png";
  // zbar finds a code only with a quiet zone around it.
  if (!CaptureArea(window, area, code) ||
      !RunTool({"convert", code.string(), "-bordercolor", "white", "-border", "40", framed.string()}))
    return std::nullopt;
  auto text = RunTool({"zbarimg", "--quiet", "--raw", framed.string()});
  if (!text) return std::nullopt;
  while (!text->empty() && text->back() == '\n') text->pop_back();
  if (text->empty()) return std::nullopt;
  return text;
}

}  // namespace demodriver
