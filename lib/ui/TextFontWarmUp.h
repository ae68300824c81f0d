#pragma once

namespace ui {

// The first text a process lays out waits for fontconfig to load its configuration, for the CJK face to
// be opened and for its shaping tables: about 20 ms, in the middle of the first paint. The warm-up does
// that on a thread of its own while the toolkit and the window are set up, in a Pango font map that the
// UI thread then takes as its own, so the paint finds it all done and the process still holds one font
// map.

// Starts the warm-up. Call it on the UI thread once the locale is settled (fontconfig reads it), before
// any text is laid out there. Only the first call starts one; a thread that cannot start leaves the work
// to the first text, as without a warm-up.
void StartTextFontWarmUp();

// The calling (UI) thread's default font map becomes the warmed one, waiting for the warm-up if it is
// still on it. Call it before the thread's first text; nothing when no warm-up was started or it was
// already taken.
void AdoptWarmTextFonts();

}  // namespace ui
