#pragma once

namespace install {

// Loads, once and for the process's life, what every extraction loads at its start: the UTF-8 character
// type, the code page 936 converter and the time zone. The extraction zygote does it before its first
// request, so that each child it forks finds them loaded and starts extracting at once.
void LoadWhatExtractionsShare();

}  // namespace install
