#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// The longest activation token passed between two starts of the wizard. Desktop tokens are a few dozen
// characters; the bound keeps a hostile peer from making the first wizard hold more.
constexpr std::size_t kMaxActivationTokenLength = 256;

// The token the desktop gave this start so that a window it brings forward may take the focus:
// $XDG_ACTIVATION_TOKEN (Wayland), else $DESKTOP_STARTUP_ID (X11 startup notification). Empty when
// neither is set or the value is not a valid token.
std::string ActivationTokenOfThisStart();

// True for a token of 1 to kMaxActivationTokenLength printable ASCII characters without spaces, the
// shape both protocols use.
bool IsValidActivationToken(std::string_view token);

}  // namespace platform
