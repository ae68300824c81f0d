/*
 * Reads the desktop's activation token from the environment and checks that a token has the
 * expected shape.
 */
#include "platform/ActivationToken.h"

#include <algorithm>
#include <cstdlib>

namespace platform {

std::string ActivationTokenOfThisStart() {
  // An invalid Wayland token falls through to the X11 variable rather than ending the search.
  for (const char* name : {"XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && IsValidActivationToken(value)) return value;
  }
  return {};
}

bool IsValidActivationToken(std::string_view token) {
  return !token.empty() && token.size() <= kMaxActivationTokenLength &&
         std::all_of(token.begin(), token.end(), [](char c) { return c > ' ' && c <= '~'; });
}

}  // namespace platform
