#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Raster.h"

// The pixel stores that lines, ellipses and rectangles share. Inline here:
// each of their files inlines them as its own loops want.
namespace raster {

inline std::uint32_t* Row(const Surface& surface, std::int64_t y) {
  return surface.pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(surface.width);
}

// Four pixels stored at once, and two: vectors, not arrays, so that every
// target stores each with one instruction (WebAssembly would store an array
// word by word). memcpy keeps it free of alignment and aliasing assumptions.
using Quad = std::uint32_t __attribute__((vector_size(16)));
using Pair = std::uint32_t __attribute__((vector_size(8)));

inline void Put(std::uint32_t* at, Quad quad) { std::memcpy(at, &quad, sizeof quad); }
inline void Put(std::uint32_t* at, Pair pair) { std::memcpy(at, &pair, sizeof pair); }

// Sets n > 8 pixels from p on, 16 a turn, all but the first and last four
// stores starting on a 16-byte boundary, so that none of them straddles two
// cache lines.
inline void FillLong(std::uint32_t* p, std::size_t n, std::uint32_t color) {
  const Quad quad{color, color, color, color};
  std::uint32_t* const end = p + n;
  if (n > 16) {
    Put(p, quad);
    // The next boundary after p, at most 4 pixels on: pixels are 4-byte aligned.
    const std::uintptr_t past = reinterpret_cast<std::uintptr_t>(p) % sizeof quad;
    std::uint32_t* q = p + (sizeof quad - past) / sizeof *p;
    for (; q < end - 16; q += 16) {
      Put(q, quad);
      Put(q + 4, quad);
      Put(q + 8, quad);
      Put(q + 12, quad);
    }
    p = end - 16;
  }
  Put(p, quad);
  Put(p + 4, quad);
  Put(end - 8, quad);
  Put(end - 4, quad);
}

// Sets n pixels from p on. Ellipse rows are mostly short, so the ends are
// covered by stores that overlap instead of a loop of single pixels, and the
// short lengths need no loop at all.
inline void Fill(std::uint32_t* p, std::size_t n, std::uint32_t color) {
  if (n < 4) {
    if (n == 0) return;
    p[0] = color;
    p[n / 2] = color;
    p[n - 1] = color;
  } else if (n <= 8) {
    const Quad quad{color, color, color, color};
    Put(p, quad);
    Put(p + n - 4, quad);
  } else {
    FillLong(p, n, color);
  }
}

}  // namespace raster
