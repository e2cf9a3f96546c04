#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Int128.h"
#include "TBitmap.h"
#include "TRows.h"

// A bitmap's pixels as a plain value, for the checks of tests/reference: it
// can be copied, compared and edited, and read at any 128-bit coordinate the
// checks compute (which must lie inside).
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;

  Image() = default;
  Image(int w, int h, std::uint32_t colour)
      : width(w), height(h), pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), colour) {}
  explicit Image(const TBitmap& bitmap) { CopyFrom(bitmap); }

  // Keeps the allocation when the size stays: the fuzz target copies a
  // bitmap several times an operation.
  void CopyFrom(const TBitmap& bitmap) {
    width = bitmap.Width();
    height = bitmap.Height();
    pixels.assign(bitmap.Bits(), bitmap.Bits() + Index(0, height));
  }

  // Inlined, so that in the fuzz target they take the coverage setting of the check that reads them.
  [[gnu::always_inline]] std::size_t Index(Int128 x, Int128 y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
  }
  [[gnu::always_inline]] std::uint32_t operator()(Int128 x, Int128 y) const { return pixels[Index(x, y)]; }
  [[gnu::always_inline]] std::uint32_t& operator()(Int128 x, Int128 y) { return pixels[Index(x, y)]; }
  // From the first row with a pixel of another colour to the last; on a
  // bitmap filled with a colour that an operation does not draw in, the
  // rows it drew in.
  TRows RowsNotOf(std::uint32_t colour) const {
    TRows rows;
    for (int y = 0; y < height; ++y) {
      const auto row = pixels.begin() + static_cast<std::ptrdiff_t>(Index(0, y));
      if (std::any_of(row, row + width, [colour](std::uint32_t p) { return p != colour; }))
        rows = rows.Union({y, y + 1});
    }
    return rows;
  }
  bool Contains(Int128 x, Int128 y) const { return x >= 0 && x < width && y >= 0 && y < height; }
  friend bool operator==(const Image&, const Image&) = default;
};

// "rows 3 .. 6" (both included) or "no rows", for messages.
inline std::string RowsText(const TRows& rows) {
  if (rows.Empty()) return "no rows";
  return "rows " + std::to_string(rows.Top) + " .. " + std::to_string(rows.Bottom - 1);
}
