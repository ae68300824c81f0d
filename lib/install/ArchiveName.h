#pragma once

#include <string_view>

namespace install {

// True for a downloaded file that the install page extracts rather than starts: ".rar", ".zip" or ".7z"
// anywhere in its name, ASCII letters compared without regard to case ("game.7z.exe" is one).
bool IsArchiveName(std::string_view fileName);

}  // namespace install
