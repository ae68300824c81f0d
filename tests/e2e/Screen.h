#pragma once

#include <filesystem>
#include <string>

namespace e2e {

// Screen checks through ImageMagick, in the window's own coordinates at 100 %.

// Saves the window's current content as PNG.
bool SaveWindowShot(unsigned long window, const std::filesystem::path& png);

// True when the window shows the skin image (its path inside the skin zip) at x,y: painting the image
// over the window's own pixels there changes next to nothing.
bool WindowShowsSkinImage(unsigned long window, const std::string& imageInSkin, int x, int y,
                          const std::filesystem::path& workDir);

// Saves an area of the window, and tells whether the area now differs from such a saved capture.
bool CaptureArea(unsigned long window, int x, int y, int width, int height, const std::filesystem::path& png);
bool AreaDiffersFrom(unsigned long window, int x, int y, int width, int height,
                     const std::filesystem::path& earlier, const std::filesystem::path& workDir);

}  // namespace e2e
