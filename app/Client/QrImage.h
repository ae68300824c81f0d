#pragma once

#include <cstddef>
#include <string>

// Draws `text` as a QR symbol (smallest version, error correction M, 8-bit mode hint, case kept) into a PNG
// held in memory: one pixel per module, black on white, no quiet zone. On success the caller owns *png and
// releases it with free(). False, with nothing to free, for an empty text, a text too long for a symbol,
// or a failed allocation or encoding.
bool MakeQrPng(std::string text, unsigned char** png, std::size_t* pngSize);
