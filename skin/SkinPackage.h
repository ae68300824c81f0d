#pragma once

#include <span>

// The skin zip linked into the executable: four layouts and their images.
std::span<const unsigned char> SkinPackage();
