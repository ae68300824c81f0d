#pragma once

#include <cstddef>
#include <span>

// Hands the skin to the toolkit when it looks like a zip (read in place: the bytes stay as long as the
// process, as the package carried in the executable does), creates the main window, centres it and runs the
// message loop until the window is gone. A skin that is missing or not a zip is not handed over; the
// toolkit then reports that it cannot build the main window and ends the process.
void RunWizard(std::span<const unsigned char> skin);

// True when the bytes can be handed to the toolkit as the skin: not empty and beginning with "PK".
bool LooksLikeSkinPackage(std::span<const unsigned char> skin);

// Writes the desktop entry that starts the wizard from where it ran this time. Every failure is silent.
void CreateDesktopShortcut();
