#pragma once

#include <cstdint>
#include <functional>

#include "TBrush.h"
#include "TPen.h"
#include "TRect.h"
#include "TRows.h"

class TBitmap;

// One drawing call as the canvas received it, for an observer of the canvas.
struct TCanvasCall {
  enum class Kind : std::uint8_t { MoveTo, LineTo, Ellipse, FillRect };
  Kind kind;
  std::int64_t x1, y1;          // the point, or the first corner
  std::int64_t x2 = 0, y2 = 0;  // the second corner
};

// Draws on a bitmap with a pen (outlines) and a brush (fills). Every
// coordinate is exact; whatever falls outside the bitmap is clipped, and the
// cost of an operation follows what is visible, not the size of its
// coordinates. Which pixels each operation sets (ends, rounding, degenerate
// boxes, clipping) is stated once, in Raster.h.
class TCanvas {
 public:
  explicit TCanvas(TBitmap& bitmap);
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  TPen& Pen() { return pen_; }
  TBrush& Brush() { return brush_; }
  TPoint PenPos() const { return penPos_; }

  // Makes (x, y) the current position; paints nothing.
  void MoveTo(std::int64_t x, std::int64_t y);
  // Line from the current position to (x, y); (x, y) becomes the current
  // position.
  void LineTo(std::int64_t x, std::int64_t y);
  // Ellipse inscribed in the box, outlined with the pen and filled with the
  // brush. The current position is neither used nor changed.
  void Ellipse(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2);
  // Fills the rectangle with the brush.
  void FillRect(const TRect& rect);

  // Called after every operation that may have changed pixels, with the
  // rows it set pixels in, exactly (none when all it drew was clipped away):
  // no pixel outside them changed.
  std::function<void(const TRows& rows)> OnChange;
  // Told of every drawing call before it draws, unset unless someone records
  // what was drawn (the figures' tests do).
  std::function<void(const TCanvasCall&)> OnCall;

 private:
  TBitmap& bitmap_;
  TPen pen_;
  TBrush brush_;
  TPoint penPos_;
};
