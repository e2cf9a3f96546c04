#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TBitmap.h"
#include "TRect.h"

// Bitmaps as text, for tests that compare drawn pixels: one string per row,
// '#' for black, '.' for white and 'o' for any other colour.

char PixelChar(TColor color);

// The rows of the region, clipped to the bitmap (the whole bitmap by default).
std::vector<std::string> BitmapRows(const TBitmap& bitmap);
std::vector<std::string> BitmapRows(const TBitmap& bitmap, const TRect& region);

// The rows joined with '\n', each row ended by one.
std::string BitmapText(const TBitmap& bitmap);

// A bitmap from rows of '#' (black) and '.' (white); any other character is
// grey (0x808080), so that it never matches a drawn black or white pixel.
// Shorter rows are padded with white to the longest one.
std::unique_ptr<TBitmap> BitmapFromRows(const std::vector<std::string>& rows);

// Succeeds when both bitmaps have the same size and pixels. Otherwise the
// message gives the number of differing pixels, the first few with their
// colours, and expected, actual and their difference side by side in a
// window around the first one ('X' marks a differing pixel).
::testing::AssertionResult BitmapsEqual(const TBitmap& expected, const TBitmap& actual);
