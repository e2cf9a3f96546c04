/*
 * Keeps pixels row by row in one vector, which Pixel and SetPixel index through ScanLine, and
 * creates the canvas on first use.
 */
#include "TBitmap.h"

#include <algorithm>
#include <cassert>
#include <cstddef>

#include "TCanvas.h"

// Negative sizes become 0, and the widening casts precede the product because 65536 x 65536
// overflows int.
TBitmap::TBitmap(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), clWhite) {}

// Defined here, where TCanvas is complete, as unique_ptr needs to delete it.
TBitmap::~TBitmap() = default;

TColor TBitmap::Pixel(int x, int y) const { return ScanLine(y)[x]; }

void TBitmap::SetPixel(int x, int y, TColor color) { ScanLine(y)[x] = color; }

std::uint32_t* TBitmap::ScanLine(int y) {
  assert(y >= 0 && y < height_);
  // Row 3 of a 10-pixel-wide bitmap starts at index 30.
  return pixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
}

const std::uint32_t* TBitmap::ScanLine(int y) const {
  assert(y >= 0 && y < height_);
  return pixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
}

TCanvas& TBitmap::Canvas() {
  if (!canvas_) canvas_ = std::make_unique<TCanvas>(*this);
  return *canvas_;
}
