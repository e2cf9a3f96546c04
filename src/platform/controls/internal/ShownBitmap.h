#pragma once

#include <cstdint>

#include "TRows.h"

class TBitmap;

// An image's bitmap where the screen has another number of pixels for it
// than the bitmap (a page's zoom, pinch-zoom): each shown pixel is the mean
// of the part of the bitmap it covers. At a whole ratio every bitmap pixel
// is an exact block; between, a line keeps the same weight wherever it
// lies; smaller, it shows lighter, never not at all.
namespace shown_bitmap {

// The shown rows that the bitmap's rows (Bottom excluded) reach.
TRows Rows(const TRows& rows, int bitmapHeight, int shownHeight);

// Shown rows top to bottom of a width x height picture of the bitmap, as
// 0x00RRGGBB row by row into out, which holds width * (bottom - top).
void Scale(const TBitmap& bitmap, int width, int height, int top, int bottom, std::uint32_t* out);

}  // namespace shown_bitmap
