#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "TBitmap.h"

// Fixed sets of lines and rectangle outlines on a 600 x 400 bitmap, drawn to
// pin down the pixels of the line code while it is made faster: the
// benchmark's mixed and far lines, long lines with end points anywhere on
// the bitmap, rectangle outlines from partly outside to inside, and lines at
// the ends of the int64 range.
struct LineSet {
  std::string name;
  std::vector<std::int64_t> points;  // x0, y0, x1, y1 per line
};

std::vector<LineSet> LineSets();

// Draws the set on a new white 600 x 400 bitmap, each line in a colour of its
// own, and returns an FNV-1a hash of the pixels taken after every fortieth
// of the set: later lines cover most of what earlier ones set.
std::uint64_t LineSetHash(const LineSet& set);
