/*
 * Turns each drawing call into a raster function call on the bitmap's own pixels, using the
 * current pen and brush colours. OnCall runs first, then the drawing, then OnChange with the
 * returned rows; MoveTo draws nothing and skips OnChange.
 */
#include "TCanvas.h"

#include "Raster.h"
#include "TBitmap.h"

namespace {

raster::Surface SurfaceOf(TBitmap& bitmap) {
  // With height 0, ScanLine(0) would fail its assertion, so an empty surface is returned instead.
  if (bitmap.Width() == 0 || bitmap.Height() == 0) return {};
  return {bitmap.ScanLine(0), bitmap.Width(), bitmap.Height()};
}

}  // namespace

TCanvas::TCanvas(TBitmap& bitmap) : bitmap_(bitmap) {}

void TCanvas::MoveTo(std::int64_t x, std::int64_t y) {
  if (OnCall) OnCall({TCanvasCall::Kind::MoveTo, x, y});
  penPos_ = {x, y};
}

void TCanvas::LineTo(std::int64_t x, std::int64_t y) {
  if (OnCall) OnCall({TCanvasCall::Kind::LineTo, x, y});
  const TRows rows = raster::Line(SurfaceOf(bitmap_), penPos_.X, penPos_.Y, x, y, pen_.Color);
  // Set after Line has read the old start, but before OnChange, whose handler then sees the new
  // position.
  penPos_ = {x, y};
  if (OnChange) OnChange(rows);
}

void TCanvas::Ellipse(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2) {
  if (OnCall) OnCall({TCanvasCall::Kind::Ellipse, x1, y1, x2, y2});
  const TRows rows = raster::Ellipse(SurfaceOf(bitmap_), x1, y1, x2, y2, pen_.Color, brush_.Color);
  if (OnChange) OnChange(rows);
}

void TCanvas::FillRect(const TRect& rect) {
  if (OnCall) OnCall({TCanvasCall::Kind::FillRect, rect.Left, rect.Top, rect.Right, rect.Bottom});
  const TRows rows = raster::FillRect(SurfaceOf(bitmap_), rect.Left, rect.Top, rect.Right, rect.Bottom, brush_.Color);
  if (OnChange) OnChange(rows);
}
