#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "TColor.h"

class TCanvas;

// A width x height grid of 32-bit pixels 0x00RRGGBB, row by row, white when
// created. It owns the canvas that draws on it.
class TBitmap {
 public:
  TBitmap(int width, int height);
  ~TBitmap();
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }

  // (x, y) must lie inside the bitmap.
  TColor Pixel(int x, int y) const;
  void SetPixel(int x, int y, TColor color);

  std::uint32_t* ScanLine(int y);
  const std::uint32_t* ScanLine(int y) const;
  const std::uint32_t* Bits() const { return pixels_.data(); }

  TCanvas& Canvas();

 private:
  int width_;
  int height_;
  std::vector<std::uint32_t> pixels_;
  std::unique_ptr<TCanvas> canvas_;
};
