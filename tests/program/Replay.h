#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "TBitmap.h"

// Canvas calls, replayed on a white bitmap: the picture that a figure or a
// sequence of commands should have drawn.
struct Call {
  enum Kind { MoveTo, LineTo, Ellipse };
  Kind kind;
  std::int64_t a, b, c = 0, d = 0;
};

using Calls = std::vector<Call>;

inline Call M(std::int64_t x, std::int64_t y) { return {Call::MoveTo, x, y}; }
inline Call L(std::int64_t x, std::int64_t y) { return {Call::LineTo, x, y}; }
inline Call E(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2) {
  return {Call::Ellipse, x1, y1, x2, y2};
}

void Replay(TBitmap& bitmap, const Calls& calls);
std::unique_ptr<TBitmap> Replay(int width, int height, const Calls& calls);
