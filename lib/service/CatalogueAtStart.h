#pragma once

namespace service {

// Starts the catalogue request as the process starts, so the answer is on its way while the skin is read
// and the window is built. The answer is held back: the window receives it only after it has asked for
// its catalogue with StartWindowCatalogue, exactly as from a request it started itself. When no thread can
// start, nothing is held and the window's own request is the one made.
void PrefetchCatalogue();

// The main window's catalogue at its start: releases the prefetched answer to the window, or starts the
// request now when the process prefetched none; false when that request could not start.
[[nodiscard]] bool StartWindowCatalogue();

}  // namespace service
