#pragma once

namespace install {

// Loads, once and for the process's life, what every extraction loads at its start: the UTF-8 character
// type, the code page 936 converter and the time zone (named in TZ when it is not, which only a process
// with one thread may do). The extraction zygote does it before its first request, so that each child it
// forks finds them loaded and starts extracting at once; the extraction's child does it too, for when it
// was started as a program.
void LoadWhatExtractionsShare();

}  // namespace install
