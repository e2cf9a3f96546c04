#pragma once

#include <cstdint>

// A colour as 0x00RRGGBB, the same layout as a pixel of TBitmap.
using TColor = std::uint32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
// System colours, at their usual values on the desktop this layout was made for.
inline constexpr TColor cl3DLight = 0xE3E3E3;
inline constexpr TColor clWindow = 0xFFFFFF;
inline constexpr TColor clWindowText = 0x000000;
