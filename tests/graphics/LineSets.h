#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "TBitmap.h"

// Fixed sets of lines and rectangle outlines on a 600 x 400 bitmap, whose
// pixels are recorded as hashes: a mix of every direction and length, chords
// of the bitmap and the same chords from 10^6, 10^9 and 10^12 pixels away
// (which must set the chords' pixels), long lines with end points anywhere on
// the bitmap, rectangle outlines from partly outside to inside, and lines at
// the ends of the int64 range. Generated from integers only, so that they are
// the same with every standard library.
struct LineSet {
  std::string name;
  std::vector<std::int64_t> points;  // x0, y0, x1, y1 per line
};

std::vector<LineSet> LineSets();

// Draws the set on a new white 600 x 400 bitmap, each line in a colour of its
// own, and returns an FNV-1a hash of the pixels taken after every fortieth
// of the set: later lines cover most of what earlier ones set.
std::uint64_t LineSetHash(const LineSet& set);

// The same hash with the lines drawn by ReferenceImage instead of the canvas.
std::uint64_t ReferenceLineSetHash(const LineSet& set);
