#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "ui/Geometry.h"

namespace demodriver {

// Screen checks through ImageMagick and zbar. Rectangles are device pixels in the window's coordinates.

// Saves the window's current content as PNG.
bool SaveWindowShot(unsigned long window, const std::filesystem::path& png);
// Saves an area of the whole screen (a window with its dialogs over it).
bool SaveScreenArea(const ui::Rect& area, const std::filesystem::path& png);

// Saves an area of the window, and tells whether the area now differs from such a saved capture.
bool CaptureArea(unsigned long window, const ui::Rect& area, const std::filesystem::path& png);
bool AreaDiffersFrom(unsigned long window, const ui::Rect& area, const std::filesystem::path& earlier,
                     const std::filesystem::path& workDir);

// True when the window shows the image (a PNG file) with its top-left corner at `at`: painting the
// image over the window's own pixels there changes next to nothing (only soft edges, blended twice).
bool WindowShowsImage(unsigned long window, ui::Point at, const std::filesystem::path& image,
                      const std::filesystem::path& workDir);

// The text of the QR code the window shows in the area; nothing when none decodes.
std::optional<std::string> DecodeQrCode(unsigned long window, const ui::Rect& area,
                                        const std::filesystem::path& workDir);

}  // namespace demodriver
