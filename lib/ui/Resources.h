#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ui {

// Hands the skin zip to the toolkit; the bytes are copied. A zip that cannot be opened leaves no skin,
// so every later lookup fails.
void SetResourceZip(const void* data, std::size_t size);

// As SetResourceZip for a zip whose bytes live, unchanged, as long as the process (the one carried in
// the executable): read in place, not copied.
void SetResourceZipInPlace(const void* data, std::size_t size);

// Registers a decoded image under name, replacing and releasing an older one of that name. Nothing is
// registered when the bytes are not a PNG; the bytes are not kept. Controls look the name up afresh at
// every repaint.
void AddImageFromPng(const std::string& name, const void* png, std::size_t size);

// The bytes of a skin entry ("\" read as "/"); nothing when there is no skin, no such entry, or the
// entry cannot be read.
std::optional<std::string> ReadResource(std::string_view path);

}  // namespace ui
