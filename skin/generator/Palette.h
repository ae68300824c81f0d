#pragma once

#include "generator/Drawing.h"

// One palette for the whole skin: deep blue for structure, orange for the actions that move on.
namespace skin::palette {

inline const Rgba kAccent = Hex(0xff8d1a);
inline const Rgba kAccentLight = Hex(0xffa94a);
inline const Rgba kAccentDark = Hex(0xff7300);
inline const Rgba kBlue = Hex(0x2d6bff);
inline const Rgba kBlueLight = Hex(0x4b82ff);
inline const Rgba kBlueDark = Hex(0x1f55e0);
inline const Rgba kNavy = Hex(0x14203f);
inline const Rgba kText = Hex(0x333a46);
inline const Rgba kMuted = Hex(0x8a919c);
inline const Rgba kBorder = Hex(0xd9dde3);
inline const Rgba kDisabledFill = Hex(0xdfe3e8);
inline const Rgba kDisabledText = Hex(0xa3a9b2);
inline const Rgba kSuccess = Hex(0x22b573);
inline const Rgba kWarning = Hex(0xffa21a);
inline const Rgba kDanger = Hex(0xf04b3a);

}  // namespace skin::palette
