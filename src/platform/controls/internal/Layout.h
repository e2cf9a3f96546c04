#pragma once

#include <cmath>

// Layouts are given in pixels at 96 pixels per inch; a screen of another
// density multiplies them by its ratio, rounded to the nearest pixel.
inline int DevicePixels(int logical, double ratio) { return static_cast<int>(std::lround(logical * ratio)); }
